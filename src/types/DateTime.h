#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zenkaru {

// Local date-time: days since 1899-12-30 00:00 local time, the fraction being the time of day.
// A negative value counts days backwards but its fraction still runs forwards (-1.25 is
// 1899-12-29 06:00), as the program's date values always have.
using DateTime = double;

struct DateTimeFields
{
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    bool operator==(const DateTimeFields&) const = default;
};

// Empty when the fields are not a real date and time (31 February, hour 24, year 0...).
std::optional<DateTime> EncodeDateTime(const DateTimeFields& fields);
std::optional<DateTime> EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                       int millisecond = 0);

// Rounds to the millisecond. Values outside years 1..9999 are clamped to that range.
DateTimeFields DecodeDateTime(DateTime value);

// "yyyy/mm/dd hh:nn:ss"
std::string FormatDateTimeText(DateTime value);

// Reads "y/m/d", "y/m/d h:n" or "y/m/d h:n:s" (one or more digits per field, as the time texts are
// written back by hand too); empty when the text is not a real date and time.
std::optional<DateTime> ParseDateTimeText(std::string_view text);

// Year, month and day of a day count from 1970-01-01 (proleptic Gregorian), and back.
void CivilFromDays(std::int64_t daysSince1970, int& year, int& month, int& day);
std::int64_t DaysFromCivil(int year, int month, int day);

} // namespace zenkaru
