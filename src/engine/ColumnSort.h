#pragma once

#include <vector>

#include "types/FileEntry.h"

namespace zenkaru {

// The text of column `column` (0 to 4) of a row: Name, Size, Kind, Created, Modified.
const std::string& FileEntryColumn(const FileEntry& row, int column);

// The order of a column sort of the source or target list: element k is the index of the row that
// comes k-th. Column 0 sorts by Name, 1 to 4 by Size, Kind, Created and Modified, all compared as
// texts by the locale's order ignoring letter case; descending reverses that comparison. Rows that
// compare equal keep their order.
std::vector<int> ColumnSortOrder(const std::vector<FileEntry>& rows, int column, bool descending);

} // namespace zenkaru
