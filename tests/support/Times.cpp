/*
 * Builds dates and epoch seconds from plain calendar numbers for test expectations. localSeconds()
 * and utcSeconds() share fieldsOf() and differ in the conversion: mktime() uses the time zone in
 * force, timegm() ignores it.
 */
#include "support/Times.h"

#include <optional>
#include <stdexcept>

namespace zenkaru::test {

DateTime dateTime(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    const std::optional<DateTime> value = EncodeDateTime(year, month, day, hour, minute, second, millisecond);
    if (!value) {
        throw std::invalid_argument("not a real date and time");
    }
    return *value;
}

namespace {

std::tm fieldsOf(int year, int month, int day, int hour, int minute, int second)
{
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0, so May 2024 becomes 124 and 4.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // A negative value leaves it to mktime() to work out whether daylight saving time applies.
    fields.tm_isdst = -1;
    return fields;
}

} // namespace

std::time_t localSeconds(int year, int month, int day, int hour, int minute, int second)
{
    std::tm fields = fieldsOf(year, month, day, hour, minute, second);
    return std::mktime(&fields);
}

std::time_t utcSeconds(int year, int month, int day, int hour, int minute, int second)
{
    std::tm fields = fieldsOf(year, month, day, hour, minute, second);
    return ::timegm(&fields);
}

std::string localDayText(std::time_t moment)
{
    std::tm local{};
    localtime_r(&moment, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d", &local);
    return text;
}

} // namespace zenkaru::test
