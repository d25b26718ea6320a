#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "types/FileEntry.h"

namespace zenkaru {

// How the lists compare their column texts: the locale's order ignoring letter case, or that order
// with runs of digits compared as numbers (an option of ours, off by default).
enum class TextOrder { Plain, Natural };

// Negative, zero or positive like strcmp.
int CompareColumnTexts(std::string_view a, std::string_view b, TextOrder order);

// The text of column `column` (0 to 4) of a row: Name, Size, Kind, Created, Modified.
std::string FileEntryColumn(const FileEntry& row, int column);

// The order of a column sort of the source or target list: element k is the index of the row that
// comes k-th. Column 0 sorts by Name, 1 to 4 by Size, Kind, Created and Modified, all compared as
// texts by `order`; descending reverses that comparison. Rows that compare equal keep their order.
std::vector<int> ColumnSortOrder(const std::vector<FileEntry>& rows, int column, bool descending,
                                 TextOrder order = TextOrder::Plain);

} // namespace zenkaru
