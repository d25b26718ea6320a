#pragma once

#include <cstdint>
#include <string>

namespace zenkaru {

// Decimal, padded with "0" to the digit count when the count is 2..6 and the value is not negative.
std::string FormatNumber(std::int32_t value, int digits);

// Base 26 with "A" as the zero digit, padded with "A" to the digit count; never cut. Defined for
// values of 0 or more.
std::string FormatAlphaNumber(std::int32_t value, int digits, bool lowerCase);

} // namespace zenkaru
