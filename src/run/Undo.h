#pragma once

#include "types/LogEntry.h"

#include <string>
#include <vector>

namespace zenkaru {

struct UndoResult
{
    int rows = 0;
    int skipped = 0;
    int failed = 0;
    bool stopped = false; // an old time text could not be read
    std::string badText;  // that text
};

// Reverses the rows from the last to the first, so that chains of renames come back; empties
// `rows` afterwards unless stopped by an unreadable time text.
UndoResult UndoConversion(std::vector<LogEntry>& rows);

} // namespace zenkaru
