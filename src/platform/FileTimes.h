#pragma once

#include "types/DateTime.h"

#include <cstdint>
#include <string>

namespace zenkaru {

// 100-ns intervals since 1601-01-01 00:00 UTC, as the program's file times have always been counted.
using FileTime = std::uint64_t;

// Both directions use the one local offset in force at the moment of the call, so a round trip
// returns the value unchanged. A zero file time gives 0.0; a value before 1601 gives 0.
DateTime FileTimeToLocalDateTime(FileTime fileTime);
FileTime LocalDateTimeToFileTime(DateTime value);

// The same with a given offset east of UTC, for callers that convert many times at once.
DateTime FileTimeToLocalDateTime(FileTime fileTime, std::int64_t utcOffsetSeconds);
FileTime LocalDateTimeToFileTime(DateTime value, std::int64_t utcOffsetSeconds);

// FormatDateTimeText(FileTimeToLocalDateTime(fileTime, utcOffsetSeconds)), made without the
// floating-point value and the formatted print, for listing large folders.
std::string FormatFileTimeText(FileTime fileTime, std::int64_t utcOffsetSeconds);

// The local offset east of UTC in force now.
std::int64_t CurrentUtcOffsetSeconds();

// A time as Linux gives it (seconds and nanoseconds since 1970); 0 for a time before 1601.
FileTime FileTimeFromUnixTime(std::int64_t seconds, std::uint32_t nanoseconds);

// Mode 0 none, 1 creation, 2 modification, 3 both. Failures are silent. Linux cannot set a birth
// time, so the creation half is left as it is; the modification half of mode 3 is still written.
void SetFileTimeStamps(int mode, const std::string& path, DateTime created, DateTime modified);

} // namespace zenkaru
