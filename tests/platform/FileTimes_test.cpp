/*
 * Checks the conversions between Unix times, FileTime ticks of 100 ns and local DateTime values,
 * then the calls that write such times to real entries. Conversion tests fix the zone with
 * ScopedTimeZone or pass an offset, since the offset enters the result, and compare with
 * worked-out values or with a second route to the same answer. The writing tests make entries in a
 * temporary folder, call the writer and read the times back, so a time that must stay as it was is
 * checked along with the one that changes.
 */
#include "platform/FileTimes.h"

#include <ctime>
#include <fcntl.h>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Files.h"
#include "support/ScopedTimeZone.h"
#include "support/TempFolder.h"
#include "support/Times.h"

namespace zenkaru {
namespace {

using test::dateTime;
using test::ScopedTimeZone;
using test::statOf;
using test::TempFolder;
using test::utcSeconds;

// The 134'774 days from 1601-01-01 to 1970-01-01, at 864'000'000'000 ticks a day. FileTime counts
// from the first date and Unix time from the second.
constexpr FileTime kUnixEpoch = 116'444'736'000'000'000;

TEST(FileTimes, ZeroFileTimeIsTheZeroDate)
{
    ScopedTimeZone zone("JST-9");
    // Zero stands for "no time" and not for the first moment of 1601: the zone's nine hours are
    // not added, so the value is exactly 0.0 and not 1601/01/01 09:00:00.
    EXPECT_EQ(FileTimeToLocalDateTime(0), 0.0);
    EXPECT_EQ(FormatDateTimeText(FileTimeToLocalDateTime(0)), "1899/12/30 00:00:00");
}

TEST(FileTimes, UnixTimesBecomeLocalTextsCutToTheMillisecond)
{
    struct Case
    {
        std::int64_t seconds;
        std::uint32_t nanoseconds;
        const char* text;
        int millisecond;
    };
    // Nine hours are added and the fraction is cut, not rounded: 05:06:07 with 999'999'999 ns
    // becomes 14:06:07 and 999 ms, where rounding would show 14:06:08. The other rows cross into a
    // leap day, lie on both sides of the zero date 1899/12/30, and start one second after the
    // first FileTime, because that first one is the special zero.
    const Case cases[] = {
        {0, 0, "1970/01/01 09:00:00", 0},
        {utcSeconds(2021, 3, 4, 5, 6, 7), 999'999'999, "2021/03/04 14:06:07", 999},
        {utcSeconds(2000, 2, 28, 20, 30), 1'000'000, "2000/02/29 05:30:00", 1},
        {utcSeconds(1899, 12, 29, 20), 0, "1899/12/30 05:00:00", 0},
        {utcSeconds(1899, 12, 29, 12), 0, "1899/12/29 21:00:00", 0},
        {utcSeconds(1601, 1, 1, 0, 0, 1), 0, "1601/01/01 09:00:01", 0},
    };
    ScopedTimeZone zone("JST-9");
    for (const auto& c : cases) {
        const DateTime value = FileTimeToLocalDateTime(FileTimeFromUnixTime(c.seconds, c.nanoseconds));
        EXPECT_EQ(FormatDateTimeText(value), c.text);
        EXPECT_EQ(DecodeDateTime(value).millisecond, c.millisecond) << c.text;
    }
    EXPECT_EQ(FileTimeFromUnixTime(0, 0), kUnixEpoch);
    // One second is 10'000'000 ticks, and 550 ns hold five whole ticks; the remaining 50 ns are
    // dropped.
    EXPECT_EQ(FileTimeFromUnixTime(1, 550), kUnixEpoch + 10'000'000 + 5);
    // Seconds beyond the range must not wrap round: the largest input ends at the last second that
    // a four-digit year can show.
    EXPECT_EQ(FormatDateTimeText(FileTimeToLocalDateTime(FileTimeFromUnixTime(INT64_MAX, 999'999'999))),
              "9999/12/31 23:59:59");
    EXPECT_EQ(FileTimeFromUnixTime(utcSeconds(1601, 1, 1), 0), 0u);
    // Times before 1601 have no unsigned tick count, so they give zero, the same value as the
    // exact start of 1601 in the line before.
    EXPECT_EQ(FileTimeFromUnixTime(utcSeconds(1600, 12, 31, 23, 59, 59), 999'999'999), 0u);
}

TEST(FileTimes, TheListingsFastTextAgreesWithTheValueItStandsFor)
{
    const std::int64_t offsets[] = {0, 9 * 3600, -12 * 3600, 5 * 3600 + 45 * 60, 14 * 3600};
    constexpr FileTime kTicksPerDay = 864'000'000'000;
    // There are 3'067'671 days from 1601-01-01 to 10000-01-01, where the text runs out of
    // four-digit years.
    constexpr FileTime kYear10000 = 3'067'671 * kTicksPerDay;
    // Both sides of each edge: the first day, day 109'205 (1899-12-30, the zero date) and year
    // 10000. Thirteen hours past the last edge is still in year 10000 at the offset of -12 hours,
    // while the edge itself is then noon of 9999-12-31.
    std::vector<FileTime> times = {0,
                                   1,
                                   kTicksPerDay - 1,
                                   kTicksPerDay,
                                   109'205 * kTicksPerDay - 1,
                                   109'205 * kTicksPerDay,
                                   kUnixEpoch,
                                   kYear10000 - 1,
                                   kYear10000,
                                   kYear10000 + 13 * 3600 * FileTime{10'000'000},
                                   std::numeric_limits<FileTime>::max() / 2};
    // The fixed seed makes a failing run repeatable. The range ends 400 days into year 10000, so
    // random values also reach the part beyond the limit.
    std::mt19937_64 random(20'240'601);
    std::uniform_int_distribution<FileTime> anyTime(1, kYear10000 + 400 * kTicksPerDay);
    for (int i = 0; i < 20'000; ++i) {
        times.push_back(anyTime(random));
    }
    for (const std::int64_t offset : offsets) {
        for (const FileTime time : times) {
            // An assertion that stops at the first difference, since five offsets over 20'011
            // times could otherwise print about a hundred thousand failures.
            ASSERT_EQ(FormatFileTimeText(time, offset), FormatDateTimeText(FileTimeToLocalDateTime(time, offset)))
                << time << " at offset " << offset;
        }
    }
}

TEST(FileTimes, EveryDateUsesTheOffsetInForceNow)
{
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    const std::int64_t now = CurrentUtcOffsetSeconds();
    // The rule puts the offset at one hour in winter and two in summer, so the expected hours
    // below depend on the day of the run: both dates show 13 or both show 14. This check also
    // guarantees a positive offset before it is cast to the unsigned FileTime.
    ASSERT_TRUE(now == 3600 || now == 7200) << now;
    const FileTime winter = FileTimeFromUnixTime(utcSeconds(2021, 1, 15, 12), 0);
    const FileTime summer = FileTimeFromUnixTime(utcSeconds(2021, 7, 15, 12), 0);

    // Summer time or not, both texts move by the same offset, as the file-time conversions always did.
    EXPECT_EQ(DecodeDateTime(FileTimeToLocalDateTime(winter)).hour, 12 + now / 3600);
    EXPECT_EQ(DecodeDateTime(FileTimeToLocalDateTime(summer)).hour, 12 + now / 3600);
    EXPECT_EQ(LocalDateTimeToFileTime(dateTime(2021, 7, 15, 12)), summer - static_cast<FileTime>(now) * 10'000'000);
}

TEST(FileTimes, RoundTripKeepsTheMillisecond)
{
    // The last moment of 9999 stays at 14:59:59 so that zones west of UTC keep it in range: five
    // hours behind, it is 19:59:59.999 UTC, still in the same year.
    const DateTimeFields values[] = {
        {2000, 1, 1, 0, 0, 0, 0},   {2000, 2, 29, 23, 59, 59, 999}, {2009, 1, 31, 10, 20, 30, 123},
        {2038, 1, 19, 3, 14, 8, 1}, {2100, 12, 31, 12, 0, 0, 500},  {9999, 12, 31, 14, 59, 59, 999},
        {1800, 5, 6, 7, 8, 9, 10},  {1899, 12, 29, 6, 0, 0, 0},     {1970, 1, 1, 0, 0, 0, 0},
    };
    for (const char* name : {"UTC0", "JST-9", "EST5EDT,M3.2.0,M11.1.0", "NPT-5:45"}) {
        ScopedTimeZone zone(name);
        for (const auto& fields : values) {
            const DateTime value = EncodeDateTime(fields).value();
            const FileTime fileTime = LocalDateTimeToFileTime(value);
            ASSERT_NE(fileTime, 0u) << name << " " << FormatDateTimeText(value);
            // A millisecond is 10'000 ticks, so a remainder would mean that the conversion left
            // something smaller than the millisecond it was given.
            EXPECT_EQ(fileTime % 10'000, 0u);
            EXPECT_EQ(DecodeDateTime(FileTimeToLocalDateTime(fileTime)), fields)
                << name << " " << FormatDateTimeText(value);
            EXPECT_EQ(LocalDateTimeToFileTime(FileTimeToLocalDateTime(fileTime)), fileTime);
        }
    }
}

TEST(FileTimes, ValuesBefore1601GiveTheZeroFileTime)
{
    {
        // The inner block ends this zone before the next one is set, so the two do not overlap.
        ScopedTimeZone zone("UTC0");
        EXPECT_EQ(LocalDateTimeToFileTime(dateTime(1600, 12, 31, 23, 59, 59, 999)), 0u);
        EXPECT_EQ(LocalDateTimeToFileTime(dateTime(1601, 1, 1, 0, 0, 0, 1)), 10'000u);
        EXPECT_EQ(LocalDateTimeToFileTime(dateTime(1, 1, 1)), 0u);
        EXPECT_EQ(LocalDateTimeToFileTime(-1e9), 0u);
    }
    ScopedTimeZone zone("JST-9");
    // Local 1601-01-01 05:00 is still 1600 in UTC.
    EXPECT_EQ(LocalDateTimeToFileTime(dateTime(1601, 1, 1, 5)), 0u);
    // Nine o'clock in this zone is midnight UTC, the start of the count, so one second later gives
    // 10'000'000 ticks.
    EXPECT_EQ(LocalDateTimeToFileTime(dateTime(1601, 1, 1, 9, 0, 1)), 10'000'000u);
}

class SetFileTimeStampsTest : public ::testing::Test
{
protected:
    // Sets the times last, because writing the file would change them again. The names must be
    // free when this is called: mkdir fails on an existing folder.
    void makeEntries()
    {
        test::writeFile(m_dir / "file", "x");
        ASSERT_EQ(::mkdir((m_dir / "folder").c_str(), 0755), 0);
        for (const char* name : {"file", "folder"}) {
            const timespec times[2] = {{kOldAccess, 0}, {kOldModification, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, (m_dir / name).c_str(), times, 0), 0);
        }
    }

    // Two different old times, so that a writer which mixed up access and modification time would
    // be noticed.
    static constexpr time_t kOldAccess = 1'000'000'000;
    static constexpr time_t kOldModification = 1'100'000'000;
    ScopedTimeZone m_zone{"JST-9"};
    TempFolder m_dir;
};

TEST_F(SetFileTimeStampsTest, WritesOnlyTheModificationTimeAndOnlyInModesTwoAndThree)
{
    struct Case
    {
        int mode;
        const char* path;
        DateTime modified;
        bool written;
    };
    const DateTime newTime = dateTime(2020, 5, 6, 7, 8, 9, 123);
    // Bit 2 of the mode asks for the modification time, yet 4 and -1 write nothing, so the mode is
    // matched as a whole number. A trailing slash is accepted even after a file's name. The 1600
    // date converts to the zero FileTime and leaves the file alone.
    const Case cases[] = {
        {0, "file", newTime, false},
        {1, "file", newTime, false},
        {2, "file", newTime, true},
        {3, "file", newTime, true},
        {4, "file", newTime, false},
        {-1, "file", newTime, false},
        {2, "folder", newTime, true},
        {2, "folder/", newTime, true},
        {3, "folder/", newTime, true},
        {2, "file/", newTime, true},
        {2, "file", dateTime(1600, 1, 1), false},
    };
    for (const auto& c : cases) {
        makeEntries();
        // Without a slash find gives npos and substr keeps the whole name; "folder/" becomes
        // "folder", the entry to read back.
        const std::string target = std::string(c.path).substr(0, std::string(c.path).find('/'));
        const struct stat before = statOf(m_dir / target);

        SetFileTimeStamps(c.mode, m_dir / c.path, dateTime(2001, 2, 3), c.modified);

        const struct stat after = statOf(m_dir / target);
        const std::string label = std::to_string(c.mode) + " " + c.path;
        EXPECT_EQ(after.st_atim.tv_sec, kOldAccess) << label;
        if (c.written) {
            // The local 07:08:09 less nine hours falls on the day before, 22:08:09 UTC.
            EXPECT_EQ(after.st_mtim.tv_sec, utcSeconds(2020, 5, 5, 22, 8, 9)) << label;
            EXPECT_EQ(after.st_mtim.tv_nsec, 123'000'000) << label;
        } else {
            EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << label;
            EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << label;
        }
        // Clears both entries so that the next case starts from the old times.
        ASSERT_EQ(::rmdir((m_dir / "folder").c_str()), 0);
        ASSERT_EQ(::unlink((m_dir / "file").c_str()), 0);
    }
}

TEST_F(SetFileTimeStampsTest, AMissingPathReportsNothingAndCreatesNothing)
{
    makeEntries();
    for (const char* path : {"missing", "missing/", "missing/file"}) {
        SetFileTimeStamps(3, m_dir / path, dateTime(2020, 1, 1), dateTime(2020, 1, 1));
    }
    EXPECT_FALSE(test::exists(m_dir / "missing"));
    EXPECT_EQ(statOf(m_dir / "file").st_mtim.tv_sec, kOldModification);
}

// The run logs only what was written: no creation time where the file system takes none, and a
// link's own time, never its target's.
TEST_F(SetFileTimeStampsTest, EntryTimesReportWhatWasWritten)
{
    makeEntries();
    ASSERT_EQ(::symlink("file", (m_dir / "link").c_str()), 0);
    OpenFolder folder;
    ASSERT_FALSE(folder.open(m_dir.path()));
    ASSERT_FALSE(CanSetCreationTime(folder)) << "a Linux file system here, not NTFS";
    const DateTime when = dateTime(2020, 5, 6, 7, 8, 9);
    struct Case
    {
        int mode;
        const char* name;
        int written;
    };
    // The result has bit 1 for a written creation time and bit 2 for a written modification time:
    // mode 3 gives 2 here because the first cannot be written, and a missing entry gives 0.
    const Case cases[] = {{0, "file", 0}, {1, "file", 0}, {3, "link", 2}, {3, "folder", 2}, {2, "missing", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.name);
        EXPECT_EQ(SetEntryTimes(folder, c.name, c.mode, when, when), c.written);
    }
    EXPECT_EQ(statOf(m_dir / "link").st_mtim.tv_sec, test::localSeconds(2020, 5, 6, 7, 8, 9));
    // Must come before the next call, which does change the file itself.
    EXPECT_EQ(statOf(m_dir / "file").st_mtim.tv_sec, kOldModification) << "the link's target is not touched";
    EXPECT_EQ(SetEntryTimes(folder, "file", 2, when, when), 2);
    EXPECT_EQ(statOf(m_dir / "file").st_mtim.tv_sec, test::localSeconds(2020, 5, 6, 7, 8, 9));
}

// NTFS mounted by ntfs-3g takes a creation time; only a machine with such a mount can show it.
TEST(NtfsCreationTime, IsWrittenWhereTheFileSystemTakesIt)
{
    std::string mountPoint;
    std::istringstream mounts(test::readFile("/proc/self/mounts").value_or(""));
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string device;
        std::string point;
        std::string type;
        fields >> device >> point >> type;
        // The type "fuseblk" is shared by other FUSE file systems, so a match is just a candidate;
        // CanSetCreationTime below decides. The first match ends the search.
        if (type == "fuseblk" || type == "ntfs" || type == "ntfs3") {
            mountPoint = point;
            break;
        }
    }
    OpenFolder folder;
    // The order matters: the folder is opened before it is asked about creation times, and open
    // returns an error code, so true means failure.
    if (mountPoint.empty() || folder.open(mountPoint) || !CanSetCreationTime(folder) ||
        ::access(mountPoint.c_str(), W_OK) != 0) {
        GTEST_SKIP() << "no writable NTFS folder mounted by ntfs-3g here";
    }
    TempFolder dir(mountPoint);
    test::writeFile(dir / "a", "A");
    OpenFolder ntfs;
    ASSERT_FALSE(ntfs.open(dir.path()));
    EXPECT_EQ(SetEntryTimes(ntfs, "a", 3, dateTime(2005, 6, 7, 8, 9, 10), dateTime(2006, 1, 1)), 3);
    EXPECT_EQ(test::creationText(dir / "a"), "2005/06/07 08:09:10");
}

} // namespace
} // namespace zenkaru
