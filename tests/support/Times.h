#pragma once

#include <ctime>
#include <string>

#include "types/DateTime.h"

namespace zenkaru::test {

// A date and time that must be real (the test's own constant); throws otherwise.
DateTime dateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);

// The same local date and time as seconds since 1970, in the time zone in force.
std::time_t localSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// The same date and time in UTC as seconds since 1970.
std::time_t utcSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// "yyyy/mm/dd" of a moment, in the time zone in force.
std::string localDayText(std::time_t moment);

} // namespace zenkaru::test
