#pragma once

#include "types/DateTime.h"
#include "types/RowTime.h"

#include <cstdint>
#include <string>

#include "platform/FileOperations.h"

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

// The time FormatDateTimeText(FileTimeToLocalDateTime(fileTime, utcOffsetSeconds)) shows, made
// without the floating-point value for listing large folders; and its text.
RowTime RowTimeFromFileTime(FileTime fileTime, std::int64_t utcOffsetSeconds);
std::string FormatFileTimeText(FileTime fileTime, std::int64_t utcOffsetSeconds);

// The local offset east of UTC in force now.
std::int64_t CurrentUtcOffsetSeconds();

// A time as Linux gives it (seconds and nanoseconds since 1970); 0 for a time before 1601.
FileTime FileTimeFromUnixTime(std::int64_t seconds, std::uint32_t nanoseconds);

// Mode 0 none, 1 creation, 2 modification, 3 both. Failures are silent. Linux file systems offer no
// way to set a birth time; only NTFS through ntfs-3g takes a creation time, as the attribute
// system.ntfs_crtime. Elsewhere the creation half is left as it is and the modification half of
// mode 3 is still written.
void SetFileTimeStamps(int mode, const std::string& path, DateTime created, DateTime modified);

// The same for an entry of an open folder (a link's own times, never its target's); returns the
// mode that was really written, so that a log can say only what was done.
int SetEntryTimes(const OpenFolder& folder, const std::string& name, int mode, DateTime created, DateTime modified);

// Whether entries of the folder can be given a creation time (an NTFS folder mounted by ntfs-3g).
bool CanSetCreationTime(const OpenFolder& folder);

} // namespace zenkaru
