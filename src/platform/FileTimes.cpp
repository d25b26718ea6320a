#include "platform/FileTimes.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>

namespace zenkaru {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr std::int64_t kTicksPerMs = 10'000;
constexpr std::int64_t kTicksPerSecond = 10'000'000;
// From 1601-01-01 to 1899-12-30, and to 1970-01-01.
constexpr std::int64_t kDays1601To1899 = 109'205;
constexpr std::int64_t kSeconds1601To1970 = 11'644'473'600;

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

timespec unixTimeFromFileTime(FileTime fileTime)
{
    const std::int64_t ticks = static_cast<std::int64_t>(fileTime) - kSeconds1601To1970 * kTicksPerSecond;
    const std::int64_t seconds = floorDiv(ticks, kTicksPerSecond);
    timespec result{};
    result.tv_sec = static_cast<time_t>(seconds);
    result.tv_nsec = static_cast<long>((ticks - seconds * kTicksPerSecond) * 100);
    return result;
}

// 10000-01-01 counted from 1601-01-01; texts from then on are clamped to year 9999.
constexpr std::int64_t kDays1601To10000 = 3'067'671;

// Year, month and day of a day count from 1970-01-01 (H. Hinnant's algorithm).
void civilFromDays(std::int64_t z, int& year, int& month, int& day)
{
    z += 719'468;
    const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const auto doe = static_cast<unsigned>(z - era * 146'097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(era * 400 + yoe + (month <= 2));
}

char* putDigits(char* out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

} // namespace

std::string FormatFileTimeText(FileTime fileTime, std::int64_t utcOffsetSeconds)
{
    const std::int64_t localSeconds = static_cast<std::int64_t>(fileTime / kTicksPerSecond) + utcOffsetSeconds;
    const std::int64_t dayNumber = floorDiv(localSeconds, 86'400);
    if (fileTime == 0 || dayNumber < 0 || dayNumber >= kDays1601To10000) {
        return FormatDateTimeText(FileTimeToLocalDateTime(fileTime, utcOffsetSeconds));
    }
    int year = 0;
    int month = 0;
    int day = 0;
    civilFromDays(dayNumber - kSeconds1601To1970 / 86'400, year, month, day);
    const auto secondOfDay = static_cast<int>(localSeconds - dayNumber * 86'400);

    char text[19];
    char* out = putDigits(text, year, 4);
    *out++ = '/';
    out = putDigits(out, month, 2);
    *out++ = '/';
    out = putDigits(out, day, 2);
    *out++ = ' ';
    out = putDigits(out, secondOfDay / 3600, 2);
    *out++ = ':';
    out = putDigits(out, secondOfDay / 60 % 60, 2);
    *out++ = ':';
    putDigits(out, secondOfDay % 60, 2);
    return std::string(text, sizeof text);
}

std::int64_t CurrentUtcOffsetSeconds()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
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
    const std::int64_t days = std::llround(EncodeDateTime(f.year, f.month, f.day).value_or(0.0));
    const std::int64_t msOfDay =
        ((static_cast<std::int64_t>(f.hour) * 60 + f.minute) * 60 + f.second) * 1000 + f.millisecond;
    const std::int64_t utcMs = (days + kDays1601To1899) * kMsPerDay + msOfDay - utcOffsetSeconds * 1000;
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
    if (target.size() > 1 && target.back() == '/') {
        target.pop_back();
    }
    // Linux file systems keep a birth time but offer no way to set it: the creation half stays as it is.
    static_cast<void>(created);
    const FileTime modification = LocalDateTimeToFileTime(modified);
    if ((mode == 2 || mode == 3) && modification != 0) {
        const timespec times[2] = {{0, UTIME_OMIT}, unixTimeFromFileTime(modification)};
        static_cast<void>(::utimensat(AT_FDCWD, target.c_str(), times, 0));
    }
}

} // namespace zenkaru
