#include "run/Undo.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "types/DateTime.h"
#include "platform/FileOperations.h"
#include "platform/FileTimes.h"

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

bool reverse(int operation, const LogEntry& row)
{
    switch (operation) {
    case 0:
        return !DeleteFileEntry(row.NewPath);
    case 1:
        return !MoveNoReplace(row.NewPath, row.OldPath);
    case 2:
        if (CopyFileForMove(row.NewPath, row.OldPath)) {
            return false;
        }
        // Both files remain when this fails; the row still counts as put back.
        DeleteFileEntry(row.NewPath);
        return true;
    default:
        return false;
    }
}

} // namespace

UndoResult UndoConversion(std::vector<LogEntry>& rows)
{
    UndoResult result;
    result.rows = static_cast<int>(rows.size());
    // Last to first: a run that renamed b to x and then a to b must free b before x can go back.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        const std::optional<DateTime> created = ParseDateTimeText(row->OldCreated);
        const std::optional<DateTime> modified = ParseDateTimeText(row->OldModified);
        if (!created || !modified) {
            result.stopped = true;
            result.badText = created ? row->OldModified : row->OldCreated;
            return result;
        }
        if (row->ResultText == "ERROR") {
            ++result.skipped;
            continue;
        }
        if (!reverse(readCode(row->Operation), *row)) {
            ++result.failed;
            continue;
        }
        const int timeMode = readCode(row->TimeMode);
        if (timeMode > 0) {
            SetFileTimeStamps(timeMode, row->OldPath, *created, *modified);
        }
    }

    rows.clear();
    return result;
}

} // namespace zenkaru
