/*
 * Converts between calendar fields, the fractional day values of DateTime and their texts.
 * Encoding checks the fields, counts days from 1970, shifts the count to the 1899-12-30 epoch and
 * attaches the time of day as a fraction; decoding undoes these steps and clamps instead of
 * failing. Both text functions work through the same fields, so parsing gets its range checks from
 * the encoder.
 */
#include "types/DateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace zenkaru {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kEpochOffsetDays = -25'569;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // January and February count as months of the year before, which puts the leap day at the end
    // of the counted year.
    y -= m <= 2;
    // Integer division drops toward zero, so a negative year is first lowered by 399: year -1 then
    // falls in era -1 and yoe stays within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Months count from March as 0, and (153 * m + 2) / 5 is the number of days before month m:
    // for April, 155 / 5 = 31.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146'097 + static_cast<std::int64_t>(doe) - 719'468;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

const std::int64_t kMinDay = daysFromCivil(1, 1, 1) - kEpochOffsetDays;
const std::int64_t kMaxDay = daysFromCivil(9999, 12, 31) - kEpochOffsetDays;

// Reads one run of digits; false when there is none or it is too long to be a field.
bool readNumber(std::string_view text, std::size_t& pos, int& value)
{
    const std::size_t start = pos;
    value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // A fifth digit fails the read, so a value never exceeds 9999 and cannot overflow.
        if (pos - start >= 4) {
            return false;
        }
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    return pos > start;
}

} // namespace

void CivilFromDays(std::int64_t z, int& year, int& month, int& day)
{
    z += 719'468;
    const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const auto doe = static_cast<unsigned>(z - era * 146'097);
    // Taking the leap days out first keeps the last day of an era in year 399: 146096 becomes
    // 145999, and 145999 / 365 is 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula: day 31 of the March-based year gives 157 / 153 = 1, which is
    // April, and the next line makes it the 1st.
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(era * 400 + yoe + (month <= 2));
}

std::int64_t DaysFromCivil(int year, int month, int day)
{
    return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

std::optional<DateTime> EncodeDateTime(const DateTimeFields& f)
{
    // The month is tested before daysInMonth runs, because it indexes that function's table.
    if (f.year < 1 || f.year > 9999 || f.month < 1 || f.month > 12 || f.day < 1 ||
        f.day > daysInMonth(f.year, f.month) || f.hour < 0 || f.hour > 23 || f.minute < 0 || f.minute > 59 ||
        f.second < 0 || f.second > 59 || f.millisecond < 0 || f.millisecond > 999) {
        return std::nullopt;
    }
    const std::int64_t days =
        daysFromCivil(f.year, static_cast<unsigned>(f.month), static_cast<unsigned>(f.day)) - kEpochOffsetDays;
    const std::int64_t ms =
        ((static_cast<std::int64_t>(f.hour) * 60 + f.minute) * 60 + f.second) * 1000 + f.millisecond;
    const double fraction = static_cast<double>(ms) / static_cast<double>(kMsPerDay);
    // Before the epoch the whole days run backwards while the time of day still runs forwards.
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

std::optional<DateTime> EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    return EncodeDateTime(DateTimeFields{year, month, day, hour, minute, second, millisecond});
}

DateTimeFields DecodeDateTime(DateTime value)
{
    // NaN and infinities decode as day 0, since they have no whole day to convert.
    if (!std::isfinite(value)) {
        value = 0.0;
    }
    double wholeDays = std::trunc(value);
    std::int64_t ms = std::llround(std::fabs(value - wholeDays) * static_cast<double>(kMsPerDay));
    // Casting a double outside the integer's range is undefined, so it is limited first; the limit
    // lies far beyond kMaxDay, leaving the year clamp below to decide.
    std::int64_t days = static_cast<std::int64_t>(std::clamp(wholeDays, -1e9, 1e9));
    if (ms >= kMsPerDay) {
        // Rounding reached the next time of day 00:00.
        ms -= kMsPerDay;
        days += value >= 0 ? 1 : -1;
    }
    if (days < kMinDay) {
        days = kMinDay;
        ms = 0;
    } else if (days > kMaxDay) {
        days = kMaxDay;
        ms = kMsPerDay - 1;
    }
    DateTimeFields f;
    CivilFromDays(days + kEpochOffsetDays, f.year, f.month, f.day);
    f.millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    f.second = static_cast<int>(ms % 60);
    ms /= 60;
    f.minute = static_cast<int>(ms % 60);
    f.hour = static_cast<int>(ms / 60);
    return f;
}

std::string FormatDateTimeText(DateTime value)
{
    const DateTimeFields f = DecodeDateTime(value);
    char buffer[32];
    // Milliseconds are cut off here, so 12:00:00.999 prints as 12:00:00.
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                  f.second);
    return buffer;
}

std::optional<DateTime> ParseDateTimeText(std::string_view text)
{
    DateTimeFields f{};
    std::size_t pos = 0;
    auto expect = [&](char c) {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    };
    if (!readNumber(text, pos, f.year) || !expect('/') || !readNumber(text, pos, f.month) || !expect('/') ||
        !readNumber(text, pos, f.day)) {
        return std::nullopt;
    }
    // A date alone leaves the time at 00:00:00. Anything after the date must hold both hour and
    // minute, so "2009/1/2 3:4" reads as 03:04:00 while "2009/1/2 3" fails.
    if (pos < text.size()) {
        if (!expect(' ') || !readNumber(text, pos, f.hour) || !expect(':') || !readNumber(text, pos, f.minute)) {
            return std::nullopt;
        }
        if (pos < text.size() && (!expect(':') || !readNumber(text, pos, f.second))) {
            return std::nullopt;
        }
        if (pos != text.size()) {
            return std::nullopt;
        }
    }
    return EncodeDateTime(f);
}

} // namespace zenkaru
