#pragma once

#include "types/FileEntry.h"

#include <vector>

namespace zenkaru {

// Ascending order of the name column, compared as the list views' column sort does: the locale's
// order, ignoring letter case. Rows with equal names keep their order.
void SortByName(std::vector<FileEntry>& rows);

} // namespace zenkaru
