#pragma once

#include "types/FileEntry.h"
#include "engine/ColumnSort.h"

#include <vector>

namespace zenkaru {

// Ascending order of the name column, compared as the list views' column sort does. Rows with
// equal names keep their order.
void SortByName(std::vector<FileEntry>& rows, TextOrder order = TextOrder::Plain);

} // namespace zenkaru
