#pragma once

#include "types/DateFormatOptions.h"
#include "types/DateTime.h"

#include <string>
#include <string_view>

namespace zenkaru {

std::string BuildUserDateFormat(const DateFormatOptions& options);

// Writes an instant by a pattern (yyyy, yy, mm, dd, hh, nn, ss, ee, g, gg; other characters copied).
// An empty pattern writes the standard text "yyyy/mm/dd hh:nn:ss".
std::string FormatDatePattern(std::string_view pattern, DateTime instant);
// The same appended to `out`, for callers that write many dates into one reused buffer.
void AppendDatePattern(std::string& out, std::string_view pattern, DateTime instant);

// Turns the first 明, 大, 昭, 平 of a text into M, T, S, H, one after another.
std::string ReplaceEraInitials(std::string text);

// The user's date text: the instant by the user's pattern, with the era initials turned into letters
// when the year form is item 3 ("和暦 元号（MTSH形式）").
std::string FormatUserDate(std::string_view userDateFormat, int rdgpYearFmt, DateTime instant);
void AppendUserDate(std::string& out, std::string_view userDateFormat, int rdgpYearFmt, DateTime instant);

inline constexpr const char* kInsDatePattern = "yymmdd";
inline constexpr const char* kInsTimePattern = "hhmmss";
inline constexpr const char* kInsDateTimePattern = "yymmddhhmmss";

} // namespace zenkaru
