/*
 * Converts list times between whole local seconds, DateTime values and fixed-width texts. The
 * calendar work is left to the DateTime functions, and both factories keep a time within the years
 * 1 to 9999, so formatting can rely on four-digit years.
 */
#include "types/RowTime.h"

#include <algorithm>

namespace zenkaru {
namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;

// Rounds down where plain division rounds toward zero: second -1 belongs to day -1, at 23:59:59,
// and not to day 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t secondsOf(const DateTimeFields& f)
{
    return DaysFromCivil(f.year, f.month, f.day) * kSecondsPerDay + (f.hour * 60 + f.minute) * 60 + f.second;
}

const std::int64_t kFirstSecond = DaysFromCivil(1, 1, 1) * kSecondsPerDay;
const std::int64_t kLastSecond = DaysFromCivil(9999, 12, 31) * kSecondsPerDay + kSecondsPerDay - 1;

// Fills the field from its last digit backwards, padding with zeros (7 in width 2 becomes "07"),
// and returns the position after it.
char* putDigits(char* out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

DateTimeFields fieldsOf(std::int64_t seconds)
{
    const std::int64_t day = floorDiv(seconds, kSecondsPerDay);
    const auto secondOfDay = static_cast<int>(seconds - day * kSecondsPerDay);
    DateTimeFields f;
    CivilFromDays(day, f.year, f.month, f.day);
    f.hour = secondOfDay / 3600;
    f.minute = secondOfDay / 60 % 60;
    f.second = secondOfDay % 60;
    f.millisecond = 0;
    return f;
}

} // namespace

RowTime RowTime::fromLocalSeconds(std::int64_t seconds)
{
    RowTime time;
    // The clamp also keeps INT64_MIN, the mark for no time, from coming in as a number of seconds.
    time.m_seconds = std::clamp(seconds, kFirstSecond, kLastSecond);
    return time;
}

RowTime RowTime::fromDateTime(DateTime value)
{
    // DecodeDateTime keeps its fields within the years 1 to 9999.
    RowTime time;
    time.m_seconds = secondsOf(DecodeDateTime(value));
    return time;
}

void AppendRowTime(std::string& out, RowTime time)
{
    if (time.empty()) {
        return;
    }
    const DateTimeFields f = fieldsOf(time.localSeconds());
    // Exactly the 19 characters of the text with no terminator, which is why the append passes the
    // length.
    char text[19];
    char* at = putDigits(text, f.year, 4);
    *at++ = '/';
    at = putDigits(at, f.month, 2);
    *at++ = '/';
    at = putDigits(at, f.day, 2);
    *at++ = ' ';
    at = putDigits(at, f.hour, 2);
    *at++ = ':';
    at = putDigits(at, f.minute, 2);
    *at++ = ':';
    putDigits(at, f.second, 2);
    out.append(text, sizeof text);
}

std::string FormatRowTime(RowTime time)
{
    std::string text;
    AppendRowTime(text, time);
    return text;
}

std::optional<DateTime> RowTimeToDateTime(RowTime time)
{
    if (time.empty()) {
        return std::nullopt;
    }
    return EncodeDateTime(fieldsOf(time.localSeconds()));
}

RowTime RowTimeFromText(std::string_view text)
{
    const std::optional<DateTime> value = ParseDateTimeText(text);
    return value ? RowTime::fromDateTime(*value) : RowTime();
}

} // namespace zenkaru
