#pragma once

#include <string_view>

namespace zenkaru {

// The list views' column order: the locale's linguistic comparison, ignoring letter case.
// Negative, zero or positive like strcmp.
int CompareTextIgnoreCase(std::string_view a, std::string_view b);

// The same order with every run of digits compared as the number it writes: img_2 before img_10.
// Texts that this leaves equal (img_02 and img_2) fall back to the order above.
int CompareTextNatural(std::string_view a, std::string_view b);

} // namespace zenkaru
