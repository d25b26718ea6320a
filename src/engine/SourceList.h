#pragma once

#include "engine/ColumnSort.h"
#include "types/FileEntry.h"

#include <vector>

namespace zenkaru {

// Ascending order of the name column, compared as the list views' column sort does
// (CompareColumnTexts); names that compare equal are ordered by their bytes, so that the order
// never depends on the order in which the folder gave its entries.
void SortByName(std::vector<FileEntry>& rows, TextOrder order = TextOrder::Plain);

} // namespace zenkaru
