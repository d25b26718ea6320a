#include "run/Undo.h"

#include <charconv>
#include <optional>
#include <string_view>

#include <sys/stat.h>

#include "platform/FileOperations.h"
#include "platform/FileTimes.h"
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

UndoResult UndoConversion(std::vector<LogEntry>& rows)
{
    return UndoConversion(rows, {});
}

UndoResult UndoConversion(std::vector<LogEntry>& rows, const std::vector<std::optional<CopyFacts>>& copies)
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
    Reverser reverser(rows.front());
    static const std::optional<CopyFacts> kNoFacts;
    // Last to first: a run that renamed b to x and then a to b must free b before x can go back.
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
