#pragma once

#include <string_view>

namespace zenkaru {

// The list views' column order: the locale's linguistic comparison, ignoring letter case.
// Negative, zero or positive like strcmp.
int CompareTextIgnoreCase(std::string_view a, std::string_view b);

} // namespace zenkaru
