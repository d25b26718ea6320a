#pragma once

#include "types/FileEntry.h"

#include <string_view>
#include <vector>

namespace zenkaru {

// How the lists compare their column texts: the locale's order ignoring letter case, or that order
// with runs of digits compared as numbers (an option of ours, off by default).
enum class TextOrder { Plain, Natural };

// Negative, zero or positive like strcmp.
int CompareColumnTexts(std::string_view a, std::string_view b, TextOrder order);

// Ascending order of the name column, compared as the list views' column sort does. Rows with
// equal names keep their order.
void SortByName(std::vector<FileEntry>& rows, TextOrder order = TextOrder::Plain);

} // namespace zenkaru
