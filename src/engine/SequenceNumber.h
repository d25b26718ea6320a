#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zenkaru {

// Decimal, padded with "0" to the digit count when the count is 2..6 and the value is not negative.
std::string FormatNumber(std::int32_t value, int digits);

// Base 26 with "A" as the zero digit, padded with "A" to the digit count; never cut, except that at
// most six letters are written: a value of 26^6 or more keeps its six lowest letters, and a digit
// count above 6 pads to six. A negative value is written as "-" and the letters of its magnitude,
// unpadded, as FormatNumber treats negative values.
std::string FormatAlphaNumber(std::int32_t value, int digits, bool lowerCase);

// Forms of the two routines that write into a caller's buffer, for the name builder's loop: no
// allocation per number, and 64-bit values so that no sequence arithmetic can overflow.
using NumberText = std::array<char, 24>;
std::string_view WriteNumber(NumberText& buffer, std::int64_t value, int digits);
std::string_view WriteAlphaNumber(NumberText& buffer, std::int64_t value, int digits, bool lowerCase);

} // namespace zenkaru
