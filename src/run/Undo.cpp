#include "run/Undo.h"

#include <cerrno>
#include <charconv>
#include <optional>
#include <string_view>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include <sys/stat.h>

#include "engine/PlanExecution.h"
#include "engine/RunPlan.h"
#include "platform/FileOperations.h"
#include "platform/FileTimes.h"
#include "platform/FolderListing.h"
#include "run/RunJournal.h"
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

std::string joinFolder(std::string_view folder, const std::string& name)
{
    return JoinPath(std::string(folder), name);
}

// The entry at a path is no longer the file the run left there.
std::error_code notTheRunsFile()
{
    return {ESTALE, std::system_category()};
}

FileIdentity identityOf(const EntryStatus& status)
{
    return {status.device, status.inode, status.size,
            status.modifiedSeconds * 1'000'000'000 + static_cast<std::int64_t>(status.modifiedNanoseconds),
            status.changedSeconds * 1'000'000'000 + static_cast<std::int64_t>(status.changedNanoseconds)};
}

bool lstatIdentity(const std::string& path, FileIdentity& identity)
{
    struct stat info = {};
    if (::lstat(path.c_str(), &info) != 0) {
        return false;
    }
    identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                static_cast<std::uint64_t>(info.st_size),
                static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec};
    return true;
}

bool sameFile(const FileIdentity& a, const FileIdentity& b)
{
    return a.device == b.device && a.inode == b.inode;
}

// The file-system side of an undo: every step checks which file it moves, and is written ahead into
// the undo's record where there is one.
class Reverser final
{
public:
    Reverser(const LogEntry& first, UndoRecorder* recorder, UndoResult& result) : m_recorder(recorder), m_result(result)
    {
        std::string name;
        std::string folder;
        SplitPath(first.OldPath, folder, name);
        m_source.open(folder);
        SplitPath(first.NewPath, folder, name);
        m_destination.open(folder);
    }

    bool recordFailed() const { return static_cast<bool>(m_result.recordError); }
    // How many file-system calls the steps have made: a step that failed on the disk was made even
    // when its outcome could not be recorded after it.
    std::size_t callsMade() const { return m_callsMade; }

    // The row's own reversal: a copy deleted, or the entry back at its old name.
    std::error_code reverse(std::size_t index, const LogEntry& row, const std::optional<RowIdentity>& identity,
                            const std::string& current, DateTime created, DateTime modified)
    {
        const std::string oldName = nameOf(row.OldPath);
        switch (readCode(row.Operation)) {
        case 0:
            return step(index, UndoStepKind::DeleteCopy, {}, [&] { return deleteUnchangedCopy(row, identity); });
        case 1:
        case 2:
            return step(index, UndoStepKind::Reverse, {}, [&]() -> std::error_code {
                if (const std::error_code error = checkFile(m_destination, current, identity)) {
                    return error;
                }
                if (const std::error_code error = MoveNoReplace(m_destination, current, m_source, oldName)) {
                    return error;
                }
                SetEntryTimes(m_source, oldName, readCode(row.TimeMode), created, modified);
                return {};
            });
        default:
            return std::make_error_code(std::errc::invalid_argument);
        }
    }

    // The moves of a cycle of reversals through the temporary name, all in the one folder.
    std::error_code toTemporary(std::size_t index, const std::optional<RowIdentity>& identity,
                                const std::string& current, const std::string& temporary)
    {
        return step(index, UndoStepKind::ToTemporary, temporary, [&]() -> std::error_code {
            if (const std::error_code error = checkFile(m_destination, current, identity)) {
                return error;
            }
            return MoveNoReplace(m_destination, current, m_destination, temporary);
        });
    }

    std::error_code fromTemporary(std::size_t index, const LogEntry& row, const std::string& temporary,
                                  DateTime created, DateTime modified)
    {
        return step(index, UndoStepKind::FromTemporary, temporary, [&]() -> std::error_code {
            if (const std::error_code error = MoveNoReplace(m_destination, temporary, m_source, nameOf(row.OldPath))) {
                return error;
            }
            SetEntryTimes(m_source, nameOf(row.OldPath), readCode(row.TimeMode), created, modified);
            return {};
        });
    }

    // A reversal of a cycle that could not turn whole goes forward again, with the times the run gave.
    std::error_code forwardAgain(std::size_t index, const LogEntry& row)
    {
        return step(index, UndoStepKind::Forward, {}, [&]() -> std::error_code {
            if (const std::error_code error =
                    MoveNoReplace(m_source, nameOf(row.OldPath), m_destination, nameOf(row.NewPath))) {
                return error;
            }
            const std::optional<DateTime> created = ParseDateTimeText(row.NewCreated);
            const std::optional<DateTime> modified = ParseDateTimeText(row.NewModified);
            if (created && modified) {
                SetEntryTimes(m_destination, nameOf(row.NewPath), readCode(row.TimeMode), *created, *modified);
            }
            return {};
        });
    }

    std::error_code temporaryBack(std::size_t index, const LogEntry& row, const std::string& temporary)
    {
        return step(index, UndoStepKind::TemporaryBack, temporary,
                    [&] { return MoveNoReplace(m_destination, temporary, m_destination, nameOf(row.NewPath)); });
    }

private:
    // Intent, call, outcome. A step whose intent can't be written is not made.
    template <typename Call>
    std::error_code step(std::size_t index, UndoStepKind kind, std::string_view temporary, const Call& call)
    {
        if (recordFailed()) {
            return m_result.recordError;
        }
        if (m_recorder != nullptr) {
            if (const std::error_code error = m_recorder->intend(index, kind, temporary)) {
                m_result.recordError = error;
                return error;
            }
        }
        const std::error_code error = call();
        ++m_callsMade;
        if (m_recorder != nullptr) {
            if (const std::error_code failure = m_recorder->outcome(index, kind, error.value())) {
                m_result.recordError = failure;
            }
        }
        return error;
    }

    // Where the run said which file it left at the path, the path must still hold that file.
    static std::error_code checkFile(const OpenFolder& folder, const std::string& name,
                                     const std::optional<RowIdentity>& identity)
    {
        if (!identity) {
            return {};
        }
        EntryStatus status;
        if (const std::error_code error = StatEntry(folder, name, status)) {
            return error;
        }
        return sameFile(identityOf(status), identity->made) ? std::error_code() : notTheRunsFile();
    }

    std::error_code deleteUnchangedCopy(const LogEntry& row, const std::optional<RowIdentity>& identity) const
    {
        EntryStatus original;
        EntryStatus made;
        if (const std::error_code error = StatEntry(m_source, nameOf(row.OldPath), original)) {
            return error;
        }
        if (const std::error_code error = StatEntry(m_destination, nameOf(row.NewPath), made)) {
            return error;
        }
        // The original must be the very file copied and both unchanged since: else the copy may be
        // the only one left of the old content, or hold later edits.
        if (S_ISDIR(made.mode) || !identity || !identity->original || identityOf(original) != *identity->original ||
            identityOf(made) != identity->made) {
            return notTheRunsFile();
        }
        return DeleteEntry(m_destination, nameOf(row.NewPath));
    }

    OpenFolder m_source;
    OpenFolder m_destination;
    UndoRecorder* m_recorder;
    UndoResult& m_result;
    std::size_t m_callsMade = 0;
};

const std::optional<RowIdentity>& identityAt(const std::vector<std::optional<RowIdentity>>& identities, std::size_t i)
{
    static const std::optional<RowIdentity> kNone;
    return i < identities.size() ? identities[i] : kNone;
}

bool isCopy(const LogEntry& row)
{
    return readCode(row.Operation) == 0;
}

void noteFailure(UndoResult& result, std::size_t row, std::error_code error)
{
    ++result.failed;
    result.failures.emplace_back(row, error);
}

} // namespace

UndoRefusal CheckUndoRows(const std::vector<LogEntry>& rows, std::size_t* refusedRow, const std::string* sourceFolder,
                          const std::string* destinationFolder)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LogEntry& row = rows[i];
        UndoRefusal refusal = UndoRefusal::None;
        if (!row.OldPath.starts_with('/') || !row.NewPath.starts_with('/')) {
            refusal = UndoRefusal::RelativePath;
        } else if (hasParentStep(row.OldPath) || hasParentStep(row.NewPath)) {
            refusal = UndoRefusal::ParentStep;
        } else if ((sourceFolder && JoinPath(*sourceFolder, nameOf(row.OldPath)) != row.OldPath) ||
                   (destinationFolder && JoinPath(*destinationFolder, nameOf(row.NewPath)) != row.NewPath)) {
            refusal = UndoRefusal::OutsideJournalFolders;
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

EarlierUndos SettleEarlierUndos(const RunRecord& record)
{
    EarlierUndos earlier;
    earlier.states.assign(record.rows.size(), UndoneState::Untouched);
    earlier.temporary.assign(record.rows.size(), std::string());
    auto apply = [&](const UndoStepLine& step) {
        if (step.row >= record.rows.size() || step.error != 0) {
            return;
        }
        switch (step.kind) {
        case UndoStepKind::Reverse:
        case UndoStepKind::DeleteCopy:
        case UndoStepKind::FromTemporary:
            earlier.states[step.row] = UndoneState::Done;
            break;
        case UndoStepKind::ToTemporary:
            earlier.states[step.row] = UndoneState::AtTemporary;
            earlier.temporary[step.row] = step.temporary;
            break;
        case UndoStepKind::Forward:
        case UndoStepKind::TemporaryBack:
            earlier.states[step.row] = UndoneState::Untouched;
            break;
        }
    };
    // Whether an intent's call happened: its file left `from` and is at `to`.
    auto settle = [&](const UndoStepLine& intent) {
        UndoStepLine outcome = intent;
        outcome.outcome = true;
        outcome.error = ENOENT;
        if (intent.row < record.rows.size()) {
            const LogEntry& row = record.rows[intent.row];
            const std::string temporary = joinFolder(folderOf(row.NewPath), intent.temporary);
            std::string from = row.NewPath;
            std::string to = row.OldPath;
            switch (intent.kind) {
            case UndoStepKind::Reverse:
                break;
            case UndoStepKind::DeleteCopy:
                to.clear();
                break;
            case UndoStepKind::ToTemporary:
                to = temporary;
                break;
            case UndoStepKind::FromTemporary:
                from = temporary;
                break;
            case UndoStepKind::Forward:
                from = row.OldPath;
                to = row.NewPath;
                break;
            case UndoStepKind::TemporaryBack:
                from = temporary;
                to = row.NewPath;
                break;
            }
            FileIdentity atFrom;
            FileIdentity atTo;
            const bool fromThere = lstatIdentity(from, atFrom);
            const bool toThere = !to.empty() && lstatIdentity(to, atTo);
            const std::optional<RowIdentity>& identity = identityAt(record.identities, intent.row);
            bool done = to.empty() ? !fromThere : !fromThere && toThere;
            if (identity && !to.empty()) {
                // The run's file decides where it is known: a name taken again by another file misleads
                // no one.
                if (fromThere && sameFile(atFrom, identity->made)) {
                    done = false;
                } else if (toThere && sameFile(atTo, identity->made)) {
                    done = true;
                }
            }
            outcome.error = done ? 0 : ENOENT;
        }
        earlier.settled.push_back(outcome);
        apply(outcome);
    };
    std::optional<UndoStepLine> pending;
    for (const UndoStepLine& step : record.undoSteps) {
        if (!step.outcome) {
            if (pending) {
                settle(*pending);
            }
            pending = step;
            continue;
        }
        if (pending && pending->row == step.row && pending->kind == step.kind) {
            // The temporary name is on the intent's line.
            UndoStepLine outcome = step;
            outcome.temporary = pending->temporary;
            pending.reset();
            apply(outcome);
            continue;
        }
        apply(step);
    }
    if (pending) {
        settle(*pending);
    }
    return earlier;
}

namespace {

// The renames and moves of a log, reversed as one plan: the rows that free a name go first, and
// the reversal of a cycle turns through one temporary name.
class ReversalSteps final : public PlanSteps
{
public:
    struct Row
    {
        std::size_t index; // in the rows given to the undo
        const LogEntry* entry;
        std::string current; // the name it has now in the destination folder
        DateTime created;
        DateTime modified;
    };

    ReversalSteps(Reverser& reverser, const std::vector<Row>& rows,
                  const std::vector<std::optional<RowIdentity>>& identities, const std::string& temporary,
                  UndoResult& result)
        : m_reverser(reverser), m_rows(rows), m_identities(identities), m_temporary(temporary), m_result(result)
    {
    }

    RowOutcome convert(std::size_t i) override
    {
        const Row& row = m_rows[i];
        const std::size_t calls = m_reverser.callsMade();
        if (keep(i, m_reverser.reverse(row.index, *row.entry, identity(i), row.current, row.created, row.modified))) {
            return RowOutcome::Done;
        }
        // Not made when the record stopped before its call.
        return stopped() && m_reverser.callsMade() == calls ? RowOutcome::NotRun : RowOutcome::Failed;
    }
    void refuse(std::size_t) override {}
    bool toTemporary(std::size_t i) override
    {
        return keep(i, m_reverser.toTemporary(m_rows[i].index, identity(i), m_rows[i].current, m_temporary));
    }
    bool fromTemporary(std::size_t i) override
    {
        const Row& row = m_rows[i];
        return keep(i, m_reverser.fromTemporary(row.index, *row.entry, m_temporary, row.created, row.modified));
    }
    bool convertBack(std::size_t i) override { return !m_reverser.forwardAgain(m_rows[i].index, *m_rows[i].entry); }
    bool temporaryBack(std::size_t i) override
    {
        return !m_reverser.temporaryBack(m_rows[i].index, *m_rows[i].entry, m_temporary);
    }
    bool stopped() const override { return m_reverser.recordFailed(); }
    void finished(std::size_t i, RowOutcome outcome) override
    {
        if (outcome != RowOutcome::Done) {
            noteFailure(m_result, m_rows[i].index,
                        m_errors.count(i) != 0 ? m_errors.at(i) : std::make_error_code(std::errc::file_exists));
        }
    }

private:
    const std::optional<RowIdentity>& identity(std::size_t i) const
    {
        // A row at a temporary name was checked on its way there.
        return m_rows[i].current == nameOf(m_rows[i].entry->NewPath) ? identityAt(m_identities, m_rows[i].index)
                                                                     : identityAt({}, 0);
    }

    bool keep(std::size_t i, std::error_code error)
    {
        if (error) {
            m_errors[i] = error;
        }
        return !error;
    }

    Reverser& m_reverser;
    const std::vector<Row>& m_rows;
    const std::vector<std::optional<RowIdentity>>& m_identities;
    const std::string& m_temporary;
    UndoResult& m_result;
    std::unordered_map<std::size_t, std::error_code> m_errors;
};

UndoneState stateOf(const EarlierUndos* earlier, std::size_t i)
{
    return earlier != nullptr && i < earlier->states.size() ? earlier->states[i] : UndoneState::Untouched;
}

// Copies first (deleting one only frees a name), then the renames and moves as one plan.
void undoPlanned(const std::vector<LogEntry>& rows, const std::vector<std::optional<RowIdentity>>& identities,
                 const std::vector<DateTime>& created, const std::vector<DateTime>& modified, Reverser& reverser,
                 const EarlierUndos* earlier, UndoResult& result)
{
    std::vector<ReversalSteps::Row> moved;
    for (std::size_t i = 0; i < rows.size() && !reverser.recordFailed(); ++i) {
        const LogEntry& row = rows[i];
        const UndoneState state = stateOf(earlier, i);
        if (state == UndoneState::Done) {
            ++result.alreadyDone;
        } else if (row.ResultText == "ERROR") {
            ++result.skipped;
        } else if (readCode(row.Operation) == 1 || readCode(row.Operation) == 2) {
            moved.push_back({i, &row, state == UndoneState::AtTemporary ? earlier->temporary[i] : nameOf(row.NewPath),
                             created[i], modified[i]});
        } else if (isCopy(row) && !identityAt(identities, i)) {
            ++result.copiesLeft;
        } else if (const std::error_code error = reverser.reverse(i, row, identityAt(identities, i),
                                                                  nameOf(row.NewPath), created[i], modified[i])) {
            noteFailure(result, i, error);
        }
    }
    if (moved.empty() || reverser.recordFailed()) {
        return;
    }

    // Each reversal goes from where the entry is now (its new name) to its old name.
    std::vector<std::string> oldNames;
    oldNames.reserve(moved.size());
    std::vector<PlanRow> planRows;
    planRows.reserve(moved.size());
    for (const ReversalSteps::Row& row : moved) {
        oldNames.push_back(nameOf(row.entry->OldPath));
    }
    for (std::size_t i = 0; i < moved.size(); ++i) {
        planRows.push_back({moved[i].current, oldNames[i], false, true});
    }
    RunPlan plan;
    {
        // The folder's names, read straight into the set and let go once planned; a folder that
        // cannot be read has none to plan around.
        NameSet names;
        if (ListFolderNames(std::string(folderOf(rows.front().OldPath)),
                            [&](std::string_view name) { names.add(name); })) {
            names = NameSet();
        }
        PlanRun(planRows, folderOf(rows.front().OldPath) == folderOf(rows.front().NewPath), names, plan);
    }
    // A reversal whose old name is taken by an entry that stays fails without touching the disk.
    for (std::size_t i = 0; i < plan.states.size(); ++i) {
        if (IsConflict(plan.states[i])) {
            noteFailure(result, moved[i].index, std::make_error_code(std::errc::file_exists));
        }
    }
    ReversalSteps steps(reverser, moved, identities, plan.temporaryName, result);
    CarryOutPlan(plan, steps);
}

// The rows of a record in step order that only lead a file on to a later row (to a temporary name
// and on from it): its files are counted once.
std::vector<bool> passingRows(const std::vector<LogEntry>& rows)
{
    std::vector<bool> passing(rows.size(), false);
    std::unordered_set<std::string_view> laterOldPaths;
    for (std::size_t i = rows.size(); i-- > 0;) {
        passing[i] = rows[i].ResultText != "ERROR" && laterOldPaths.count(rows[i].NewPath) != 0;
        if (rows[i].ResultText != "ERROR") {
            laterOldPaths.insert(rows[i].OldPath);
        }
    }
    return passing;
}

} // namespace

UndoResult UndoConversion(std::vector<LogEntry>& rows, const std::vector<std::optional<RowIdentity>>& identities,
                          UndoOrder order, UndoRecorder* recorder, const EarlierUndos* earlier)
{
    UndoResult result = UndoRows(rows, identities, order, recorder, earlier);
    if (result.refusal == UndoRefusal::None && !result.stopped) {
        rows.clear();
    }
    return result;
}

UndoResult UndoRows(const std::vector<LogEntry>& rows, const std::vector<std::optional<RowIdentity>>& identities,
                    UndoOrder order, UndoRecorder* recorder, const EarlierUndos* earlier)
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
    Reverser reverser(rows.front(), recorder, result);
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
        undoPlanned(rows, identities, created, modified, reverser, earlier, result);
        return result;
    }

    // Last to first: the exact reverse of a record kept in the order the steps were made.
    const std::vector<bool> passing = passingRows(rows);
    int failedSteps = 0;
    const auto passingCount = static_cast<int>(std::count(passing.begin(), passing.end(), true));
    for (std::size_t i = rows.size(); i-- > 0;) {
        const LogEntry& row = rows[i];
        const std::optional<DateTime> created = ParseDateTimeText(row.OldCreated);
        const std::optional<DateTime> modified = ParseDateTimeText(row.OldModified);
        if (!created || !modified) {
            result.stopped = true;
            result.badText = created ? row.OldModified : row.OldCreated;
            return result;
        }
        if (stateOf(earlier, i) == UndoneState::Done) {
            result.alreadyDone += passing[i] ? 0 : 1;
            continue;
        }
        if (row.ResultText == "ERROR") {
            ++result.skipped;
            continue;
        }
        if (isCopy(row) && !identityAt(identities, i)) {
            ++result.copiesLeft;
            continue;
        }
        if (reverser.recordFailed()) {
            break;
        }
        if (const std::error_code error =
                reverser.reverse(i, row, identityAt(identities, i), nameOf(row.NewPath), *created, *modified)) {
            ++failedSteps;
            result.failures.emplace_back(i, error);
        }
    }
    // Files, not steps: a file led through a temporary name has two rows.
    result.rows -= passingCount;
    result.failed = std::min(failedSteps, result.rows - result.skipped);
    return result;
}

} // namespace zenkaru
