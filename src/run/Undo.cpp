#include "run/Undo.h"

#include <charconv>
#include <optional>
#include <string_view>

#include <sys/stat.h>

#include "engine/PlanExecution.h"
#include "engine/RunPlan.h"
#include "platform/FileOperations.h"
#include "platform/FileTimes.h"
#include "platform/FolderListing.h"
#include "types/DateTime.h"

namespace zenkaru {
namespace {

// -1 for a text that is not a plain decimal, which no reversal or time mode knows.
int readCode(std::string_view text)
{
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        return -1;
    }
    return value;
}

bool hasParentStep(std::string_view path)
{
    for (;;) {
        const std::size_t slash = path.find('/');
        if (path.substr(0, slash) == "..") {
            return true;
        }
        if (slash == std::string_view::npos) {
            return false;
        }
        path.remove_prefix(slash + 1);
    }
}

std::string_view folderOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    std::string folder;
    std::string name;
    SplitPath(path, folder, name);
    return name;
}

class Reverser final
{
public:
    Reverser(const LogEntry& first) : m_utcOffset(CurrentUtcOffsetSeconds())
    {
        std::string name;
        std::string folder;
        SplitPath(first.OldPath, folder, name);
        m_source.open(folder);
        SplitPath(first.NewPath, folder, name);
        m_destination.open(folder);
    }

    bool reverse(const LogEntry& row, const std::optional<CopyFacts>& copy, DateTime created, DateTime modified)
    {
        const std::string oldName = nameOf(row.OldPath);
        const std::string newName = nameOf(row.NewPath);
        switch (readCode(row.Operation)) {
        case 0:
            return deleteUnchangedCopy(row, copy, oldName, newName);
        case 1:
        case 2:
            if (MoveNoReplace(m_destination, newName, m_source, oldName)) {
                return false;
            }
            SetEntryTimes(m_source, oldName, readCode(row.TimeMode), created, modified);
            return true;
        default:
            return false;
        }
    }

    // The moves of a cycle of reversals through the temporary name, all in the one folder.
    bool toTemporary(const std::string& current, const std::string& temporary)
    {
        return !MoveNoReplace(m_destination, current, m_destination, temporary);
    }

    bool fromTemporary(const LogEntry& row, const std::string& temporary, DateTime created, DateTime modified)
    {
        if (MoveNoReplace(m_destination, temporary, m_source, nameOf(row.OldPath))) {
            return false;
        }
        SetEntryTimes(m_source, nameOf(row.OldPath), readCode(row.TimeMode), created, modified);
        return true;
    }

    // A reversal of a cycle that could not turn whole goes forward again, with the times the run gave.
    bool forwardAgain(const LogEntry& row)
    {
        if (MoveNoReplace(m_source, nameOf(row.OldPath), m_destination, nameOf(row.NewPath))) {
            return false;
        }
        const std::optional<DateTime> created = ParseDateTimeText(row.NewCreated);
        const std::optional<DateTime> modified = ParseDateTimeText(row.NewModified);
        if (created && modified) {
            SetEntryTimes(m_destination, nameOf(row.NewPath), readCode(row.TimeMode), *created, *modified);
        }
        return true;
    }

    bool temporaryBack(const LogEntry& row, const std::string& temporary)
    {
        return !MoveNoReplace(m_destination, temporary, m_destination, nameOf(row.NewPath));
    }

    const OpenFolder& source() const { return m_source; }

private:
    bool deleteUnchangedCopy(const LogEntry& row, const std::optional<CopyFacts>& copy, const std::string& oldName,
                             const std::string& newName) const
    {
        EntryStatus original;
        EntryStatus made;
        if (StatEntry(m_source, oldName, original) || StatEntry(m_destination, newName, made) || S_ISDIR(made.mode)) {
            return false;
        }
        const bool unchanged =
            copy ? made.size == copy->size && made.modifiedSeconds == copy->modifiedSeconds
                 : FormatFileTimeText(FileTimeFromUnixTime(made.modifiedSeconds, 0), m_utcOffset) == row.NewModified;
        return unchanged && !DeleteEntry(m_destination, newName);
    }

    OpenFolder m_source;
    OpenFolder m_destination;
    std::int64_t m_utcOffset;
};

} // namespace

UndoRefusal CheckUndoRows(const std::vector<LogEntry>& rows, std::size_t* refusedRow)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LogEntry& row = rows[i];
        UndoRefusal refusal = UndoRefusal::None;
        if (!row.OldPath.starts_with('/') || !row.NewPath.starts_with('/')) {
            refusal = UndoRefusal::RelativePath;
        } else if (hasParentStep(row.OldPath) || hasParentStep(row.NewPath)) {
            refusal = UndoRefusal::ParentStep;
        } else if (folderOf(row.OldPath) != folderOf(rows.front().OldPath)) {
            refusal = UndoRefusal::SeveralSourceFolders;
        } else if (folderOf(row.NewPath) != folderOf(rows.front().NewPath)) {
            refusal = UndoRefusal::SeveralDestinationFolders;
        }
        if (refusal != UndoRefusal::None) {
            if (refusedRow) {
                *refusedRow = i;
            }
            return refusal;
        }
    }
    return UndoRefusal::None;
}

namespace {

// The renames and moves of a log, reversed as one plan: the rows that free a name go first, and
// the reversal of a cycle turns through one temporary name.
class ReversalSteps final : public PlanSteps
{
public:
    ReversalSteps(Reverser& reverser, const std::vector<const LogEntry*>& rows, const std::vector<DateTime>& created,
                  const std::vector<DateTime>& modified, const std::string& temporary, UndoResult& result)
        : m_reverser(reverser), m_rows(rows), m_created(created), m_modified(modified), m_temporary(temporary),
          m_result(result)
    {
    }

    bool convert(std::size_t i) override
    {
        static const std::optional<CopyFacts> kNoFacts;
        return m_reverser.reverse(*m_rows[i], kNoFacts, m_created[i], m_modified[i]);
    }
    void refuse(std::size_t) override {}
    bool toTemporary(std::size_t i) override { return m_reverser.toTemporary(nameOf(m_rows[i]->NewPath), m_temporary); }
    bool fromTemporary(std::size_t i) override
    {
        return m_reverser.fromTemporary(*m_rows[i], m_temporary, m_created[i], m_modified[i]);
    }
    bool convertBack(std::size_t i) override { return m_reverser.forwardAgain(*m_rows[i]); }
    bool temporaryBack(std::size_t i) override { return m_reverser.temporaryBack(*m_rows[i], m_temporary); }
    bool stopped() const override { return false; }
    void finished(std::size_t, RowOutcome outcome) override
    {
        if (outcome != RowOutcome::Done) {
            ++m_result.failed;
        }
    }

private:
    Reverser& m_reverser;
    const std::vector<const LogEntry*>& m_rows;
    const std::vector<DateTime>& m_created;
    const std::vector<DateTime>& m_modified;
    const std::string& m_temporary;
    UndoResult& m_result;
};

// Copies first (deleting one only frees a name), then the renames and moves as one plan.
void undoPlanned(const std::vector<LogEntry>& rows, const std::vector<std::optional<CopyFacts>>& copies,
                 const std::vector<DateTime>& created, const std::vector<DateTime>& modified, UndoResult& result)
{
    Reverser reverser(rows.front());
    static const std::optional<CopyFacts> kNoFacts;
    std::vector<const LogEntry*> moved;
    std::vector<DateTime> movedCreated;
    std::vector<DateTime> movedModified;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LogEntry& row = rows[i];
        if (row.ResultText == "ERROR") {
            ++result.skipped;
        } else if (readCode(row.Operation) == 1 || readCode(row.Operation) == 2) {
            moved.push_back(&row);
            movedCreated.push_back(created[i]);
            movedModified.push_back(modified[i]);
        } else if (!reverser.reverse(row, i < copies.size() ? copies[i] : kNoFacts, created[i], modified[i])) {
            ++result.failed;
        }
    }
    if (moved.empty()) {
        return;
    }

    // Each reversal goes from where the run left the entry (its new name) to its old name.
    std::vector<std::string> currentNames;
    std::vector<std::string> oldNames;
    currentNames.reserve(moved.size());
    oldNames.reserve(moved.size());
    std::vector<PlanRow> planRows;
    planRows.reserve(moved.size());
    for (const LogEntry* row : moved) {
        currentNames.push_back(nameOf(row->NewPath));
        oldNames.push_back(nameOf(row->OldPath));
    }
    for (std::size_t i = 0; i < moved.size(); ++i) {
        planRows.push_back({currentNames[i], oldNames[i], false, true});
    }
    std::vector<std::string> names;
    ListFolderNames(std::string(folderOf(rows.front().OldPath)), names);
    RunPlan plan;
    PlanRun(planRows, folderOf(rows.front().OldPath) == folderOf(rows.front().NewPath), NameSet(std::move(names)),
            plan);
    // A reversal whose old name is taken by an entry that stays fails without touching the disk.
    result.failed += static_cast<int>(plan.conflicts);
    ReversalSteps steps(reverser, moved, movedCreated, movedModified, plan.temporaryName, result);
    CarryOutPlan(plan, steps);
}

} // namespace

UndoResult UndoConversion(std::vector<LogEntry>& rows, const std::vector<std::optional<CopyFacts>>& copies,
                          UndoOrder order)
{
    UndoResult result;
    result.refusal = CheckUndoRows(rows, &result.refusedRow);
    if (result.refusal != UndoRefusal::None) {
        return result;
    }
    result.rows = static_cast<int>(rows.size());
    if (rows.empty()) {
        return result;
    }
    if (order == UndoOrder::Planned) {
        // Every time text is read before the first entry is touched.
        std::vector<DateTime> created(rows.size());
        std::vector<DateTime> modified(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::optional<DateTime> c = ParseDateTimeText(rows[i].OldCreated);
            const std::optional<DateTime> m = ParseDateTimeText(rows[i].OldModified);
            if (!c || !m) {
                result.stopped = true;
                result.badText = c ? rows[i].OldModified : rows[i].OldCreated;
                return result;
            }
            created[i] = *c;
            modified[i] = *m;
        }
        undoPlanned(rows, copies, created, modified, result);
        rows.clear();
        return result;
    }

    Reverser reverser(rows.front());
    static const std::optional<CopyFacts> kNoFacts;
    // Last to first: the exact reverse of a record kept in the order the steps were made.
    for (std::size_t i = rows.size(); i-- > 0;) {
        const LogEntry& row = rows[i];
        const std::optional<DateTime> created = ParseDateTimeText(row.OldCreated);
        const std::optional<DateTime> modified = ParseDateTimeText(row.OldModified);
        if (!created || !modified) {
            result.stopped = true;
            result.badText = created ? row.OldModified : row.OldCreated;
            return result;
        }
        if (row.ResultText == "ERROR") {
            ++result.skipped;
            continue;
        }
        if (!reverser.reverse(row, i < copies.size() ? copies[i] : kNoFacts, *created, *modified)) {
            ++result.failed;
        }
    }

    rows.clear();
    return result;
}

} // namespace zenkaru
