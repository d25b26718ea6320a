/*
 * Converts between 100-ns file times, Unix times, floating-point local date values and row times,
 * and writes timestamps onto files. Conversions move the origin between 1601, 1899 and 1970 and
 * add or subtract one offset east of UTC; the overloads without an offset fetch the current one
 * first. The setters turn local date values back into file times, then write creation through an
 * NTFS attribute and modification through utimensat. A file time of 0 stands for "no time"
 * throughout, so the setters skip it.
 */
#include "platform/FileTimes.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace zenkaru {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr std::int64_t kTicksPerMs = 10'000;
constexpr std::int64_t kTicksPerSecond = 10'000'000;
// From 1601-01-01 to 1899-12-30, and to 1970-01-01.
constexpr std::int64_t kDays1601To1899 = 109'205;
// 134,774 days of 86,400 seconds, which is 25,569 days more than the 1899 count above.
constexpr std::int64_t kSeconds1601To1970 = 11'644'473'600;

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    // C++ division cuts toward zero, so times before an origin would land in the wrong day or
    // second: -1 / 86,400 is 0, while this gives -1.
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

timespec unixTimeFromFileTime(FileTime fileTime)
{
    const std::int64_t ticks = static_cast<std::int64_t>(fileTime) - kSeconds1601To1970 * kTicksPerSecond;
    // Rounding down keeps tv_nsec in the range 0 to 999,999,900 that utimensat accepts. One tick
    // before 1970 becomes second -1 plus 999,999,900 ns.
    const std::int64_t seconds = floorDiv(ticks, kTicksPerSecond);
    timespec result{};
    result.tv_sec = static_cast<time_t>(seconds);
    result.tv_nsec = static_cast<long>((ticks - seconds * kTicksPerSecond) * 100);
    return result;
}

// ntfs-3g's view of an NTFS file's creation time: the raw 64-bit NTFS time, which counts as our file times do.
constexpr const char* kNtfsCreationTime = "system.ntfs_crtime";

bool setNtfsCreationTime(const std::string& path, FileTime created)
{
    const std::uint64_t value = created; // NTFS and x86 are both little-endian
    // XATTR_REPLACE makes the call fail where the attribute doesn't already exist, so no stray
    // attribute is created on other file systems. The l form acts on a link itself.
    return created != 0 && ::lsetxattr(path.c_str(), kNtfsCreationTime, &value, sizeof value, XATTR_REPLACE) == 0;
}

// A path that reaches the entry through the open folder, for the calls that take no folder descriptor.
std::string entryPath(const OpenFolder& folder, const std::string& name)
{
    char procPath[40];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", folder.fd());
    // The descriptor path keeps pointing at the opened folder even if that folder is renamed.
    // Where /proc can't be reached, the folder's stored path text is used instead.
    struct stat proc = {};
    if (::stat(procPath, &proc) == 0) {
        return std::string(procPath) + "/" + name;
    }
    return JoinPath(folder.path(), name);
}

// 10000-01-01 counted from 1601-01-01; texts from then on are clamped to year 9999.
constexpr std::int64_t kDays1601To10000 = 3'067'671;

} // namespace

RowTime RowTimeFromFileTime(FileTime fileTime, std::int64_t utcOffsetSeconds)
{
    const std::int64_t localSeconds = static_cast<std::int64_t>(fileTime / kTicksPerSecond) + utcOffsetSeconds;
    const std::int64_t dayNumber = floorDiv(localSeconds, 86'400);
    // Zero and days outside 1601 to 9999 take the slower floating-point way, so that both ways
    // agree on these edge cases.
    if (fileTime == 0 || dayNumber < 0 || dayNumber >= kDays1601To10000) {
        return RowTime::fromDateTime(FileTimeToLocalDateTime(fileTime, utcOffsetSeconds));
    }
    return RowTime::fromLocalSeconds(localSeconds - kSeconds1601To1970);
}

std::string FormatFileTimeText(FileTime fileTime, std::int64_t utcOffsetSeconds)
{
    return FormatRowTime(RowTimeFromFileTime(fileTime, utcOffsetSeconds));
}

std::int64_t CurrentUtcOffsetSeconds()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // An offset that can't be determined counts as UTC.
    if (localtime_r(&now, &local) == nullptr) {
        return 0;
    }
    return local.tm_gmtoff;
}

FileTime FileTimeFromUnixTime(std::int64_t seconds, std::uint32_t nanoseconds)
{
    // Far-future times some file systems accept are held at the last one a file time can count.
    constexpr std::int64_t kLastSecond =
        std::numeric_limits<std::int64_t>::max() / kTicksPerSecond - kSeconds1601To1970;
    if (seconds < -kSeconds1601To1970) {
        return 0;
    }
    // At the limit the nanoseconds are dropped too, so the result still fits a signed 64-bit
    // count, which the conversions here cast to.
    if (seconds >= kLastSecond) {
        return static_cast<FileTime>(kLastSecond + kSeconds1601To1970) * kTicksPerSecond;
    }
    return static_cast<FileTime>(seconds + kSeconds1601To1970) * kTicksPerSecond + nanoseconds / 100;
}

DateTime FileTimeToLocalDateTime(FileTime fileTime, std::int64_t utcOffsetSeconds)
{
    if (fileTime == 0) {
        return 0.0;
    }
    // Whole milliseconds, cut rather than rounded, as the calendar fields of a file time hold them.
    const std::int64_t localMs = static_cast<std::int64_t>(fileTime / kTicksPerMs) + utcOffsetSeconds * 1000;
    const std::int64_t dayNumber = floorDiv(localMs, kMsPerDay);
    // The fraction is always counted forwards from midnight: 1899-12-29 06:00 has days -1 and
    // fraction 0.25, and is returned as -1.25.
    const double fraction = static_cast<double>(localMs - dayNumber * kMsPerDay) / static_cast<double>(kMsPerDay);
    const std::int64_t days = dayNumber - kDays1601To1899;
    // Before 1899-12-30 the whole days count backwards while the time of day still runs forwards.
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

FileTime LocalDateTimeToFileTime(DateTime value, std::int64_t utcOffsetSeconds)
{
    const DateTimeFields f = DecodeDateTime(value);
    if (f.year < 1601) {
        return 0;
    }
    // Only the date is encoded, giving a whole number of days; the time of day is added separately
    // in milliseconds, which avoids the reversed fraction of negative values.
    const std::int64_t days = std::llround(EncodeDateTime(f.year, f.month, f.day).value_or(0.0));
    const std::int64_t msOfDay =
        ((static_cast<std::int64_t>(f.hour) * 60 + f.minute) * 60 + f.second) * 1000 + f.millisecond;
    const std::int64_t utcMs = (days + kDays1601To1899) * kMsPerDay + msOfDay - utcOffsetSeconds * 1000;
    // The year check isn't enough: 1601-01-01 00:30 local at offset 3600 is -1,800,000 ms in UTC,
    // which would wrap to a huge unsigned value.
    if (utcMs < 0) {
        return 0;
    }
    return static_cast<FileTime>(utcMs) * kTicksPerMs;
}

DateTime FileTimeToLocalDateTime(FileTime fileTime)
{
    return FileTimeToLocalDateTime(fileTime, CurrentUtcOffsetSeconds());
}

FileTime LocalDateTimeToFileTime(DateTime value)
{
    return LocalDateTimeToFileTime(value, CurrentUtcOffsetSeconds());
}

void SetFileTimeStamps(int mode, const std::string& path, DateTime created, DateTime modified)
{
    if (mode == 0) {
        return;
    }
    std::string target = path;
    // One trailing slash is dropped, since with it the path would resolve through a link to its
    // folder; "/" itself stays.
    if (target.size() > 1 && target.back() == '/') {
        target.pop_back();
    }
    if (mode == 1 || mode == 3) {
        setNtfsCreationTime(target, LocalDateTimeToFileTime(created));
    }
    const FileTime modification = LocalDateTimeToFileTime(modified);
    if ((mode == 2 || mode == 3) && modification != 0) {
        // UTIME_OMIT leaves the access time untouched.
        const timespec times[2] = {{0, UTIME_OMIT}, unixTimeFromFileTime(modification)};
        static_cast<void>(::utimensat(AT_FDCWD, target.c_str(), times, 0));
    }
}

int SetEntryTimes(const OpenFolder& folder, const std::string& name, int mode, DateTime created, DateTime modified)
{
    if (mode == 0 || !folder.isOpen()) {
        return 0;
    }
    int written = 0;
    // The result is built from bits that match the modes: when mode 3 can write only the
    // modification time, 2 is returned.
    if ((mode == 1 || mode == 3) && setNtfsCreationTime(entryPath(folder, name), LocalDateTimeToFileTime(created))) {
        written |= 1;
    }
    const FileTime modification = LocalDateTimeToFileTime(modified);
    if ((mode == 2 || mode == 3) && modification != 0) {
        const timespec times[2] = {{0, UTIME_OMIT}, unixTimeFromFileTime(modification)};
        if (::utimensat(folder.fd(), name.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0) {
            written |= 2;
        }
    }
    return written;
}

bool CanSetCreationTime(const OpenFolder& folder)
{
    std::uint64_t value = 0;
    if (!folder.isOpen()) {
        return false;
    }
    // Support is probed by reading the attribute from the folder itself, so nothing is changed;
    // only a full 8-byte value counts.
    if (::fgetxattr(folder.fd(), kNtfsCreationTime, &value, sizeof value) == sizeof value) {
        return true;
    }
    // A folder opened only as a path takes no attribute calls.
    return errno == EBADF && ::getxattr(folder.path().c_str(), kNtfsCreationTime, &value, sizeof value) == sizeof value;
}

} // namespace zenkaru
