/*
 * Checks that RowTime keeps what the text of a date and time shows, and that the size and kind of
 * file rows read as expected. timeValues() supplies edge cases and random values to two tests: one
 * goes from value to RowTime to text and back, the other compares the order of the numbers with
 * that of the texts. Empty times, clamped ends and the FileEntry texts are checked with fixed
 * cases.
 */
#include "types/RowTime.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "support/Rows.h"

#include "types/FileEntry.h"

namespace zenkaru {
namespace {

// The values the lists' time columns are made from: new times typed in, shooting dates, and the
// clamped ends. Each must show the text the date-time value itself shows.
std::vector<DateTime> timeValues()
{
    // In the 2009 case, the 0.6 ms added to 23:59:59.999 is more than half a millisecond, so the
    // value rounds to 2009/01/02 00:00:00.
    std::vector<DateTime> values = {
        0.0,
        -1.25,                                                             // 1899/12/29 06:00, days backwards
        -0.5,                                                              // 1899/12/30 12:00
        *EncodeDateTime(2000, 2, 29, 23, 59, 59, 999),                     // a leap day's last millisecond
        *EncodeDateTime(2009, 1, 1, 23, 59, 59, 999) + 0.6 / 86'400'000.0, // rounds into the next day
        *EncodeDateTime(2038, 1, 19, 3, 14, 8),
        *EncodeDateTime(1601, 1, 1),
        *EncodeDateTime(1, 1, 1),
        *EncodeDateTime(9999, 12, 31, 23, 59, 59, 999),
        1e9,  // beyond 9999: clamped
        -1e9, // before year 1: clamped
        std::numeric_limits<double>::quiet_NaN(),
    };
    // The fixed seed repeats the sequence, so a failing value turns up again on the next run.
    std::mt19937_64 random(20'261'216);
    // Day -693593 is 0001/01/01 and day 2958465 is 9999/12/31, so the random values need no
    // clamping.
    std::uniform_real_distribution<double> any(-693'593.0, 2'958'465.99);
    for (int i = 0; i < 20'000; ++i) {
        values.push_back(any(random));
    }
    return values;
}

TEST(RowTime, ShowsTheTextOfTheValueItWasMadeFromAndReadsBackAsThatText)
{
    for (const DateTime value : timeValues()) {
        const RowTime time = RowTime::fromDateTime(value);
        const std::string text = FormatDateTimeText(value);
        ASSERT_EQ(FormatRowTime(time), text) << value;
        // The value may hold a part of a second that the text leaves out, so the expected number
        // is the parsed text and not the value itself.
        ASSERT_EQ(RowTimeToDateTime(time), ParseDateTimeText(text)) << value;
        ASSERT_EQ(RowTimeFromText(text), time) << text;
    }
}

TEST(RowTime, OrdersAsItsTextsDo)
{
    // An empty time has the text "", which sorts before the dates, so it has to be the smallest
    // number too.
    std::vector<RowTime> times = {RowTime()};
    for (const DateTime value : timeValues()) {
        times.push_back(RowTime::fromDateTime(value));
        if (times.size() == 2'000) {
            break;
        }
    }
    for (std::size_t i = 0; i + 1 < times.size(); ++i) {
        // Comparing all pairs would be slow, so each time meets its neighbour and its mirror image
        // in the list: with 2000 times, index 0 is compared with 1 and 1999.
        for (const std::size_t j : {i + 1, times.size() - 1 - i}) {
            const int byText = FormatRowTime(times[i]).compare(FormatRowTime(times[j]));
            const int byNumber = times[i] < times[j] ? -1 : times[j] < times[i] ? 1 : 0;
            // compare() may return any positive or negative number, so its sign is taken to match
            // -1, 0 or 1.
            ASSERT_EQ((byText > 0) - (byText < 0), byNumber)
                << FormatRowTime(times[i]) << " " << FormatRowTime(times[j]);
        }
    }
}

TEST(RowTime, NoTimeAndTheEnds)
{
    EXPECT_TRUE(RowTime().empty());
    EXPECT_EQ(FormatRowTime(RowTime()), "");
    EXPECT_EQ(RowTimeToDateTime(RowTime()), std::nullopt);
    EXPECT_TRUE(RowTimeFromText("").empty());
    EXPECT_TRUE(RowTimeFromText("2009/02/30 00:00:00").empty());
    EXPECT_EQ(FormatRowTime(RowTime::fromLocalSeconds(0)), "1970/01/01 00:00:00");
    EXPECT_EQ(FormatRowTime(RowTime::fromLocalSeconds(-1)), "1969/12/31 23:59:59");
    EXPECT_EQ(FormatRowTime(RowTime::fromLocalSeconds(std::numeric_limits<std::int64_t>::max())),
              "9999/12/31 23:59:59");
    EXPECT_EQ(FormatRowTime(RowTime::fromLocalSeconds(std::numeric_limits<std::int64_t>::min() + 1)),
              "0001/01/01 00:00:00");
    std::string appended = "a\t";
    // This is one second before 2000/03/01, which is day 11017 after 1970/01/01: 11017 * 86400 -
    // 1.
    AppendRowTime(appended, RowTime::fromLocalSeconds(951'868'799));
    AppendRowTime(appended, RowTime());
    EXPECT_EQ(appended, "a\t2000/02/29 23:59:59");
}

TEST(FileEntry, TextsOfFilesFoldersAndPlaceholders)
{
    struct Case
    {
        FileEntry row;
        const char* size;
        const char* kind;
    };
    // Sizes round up to whole KB, so 1025 bytes show as 2, and 2^62 bytes give 2^52 KB without
    // overflow. The kind is what follows the last dot, with its case kept; a folder's dot doesn't
    // count.
    const Case cases[] = {
        {test::fileRow("a.jpg", 0), "0 KB", "jpg"},
        {test::fileRow("a.jpg", 1), "1 KB", "jpg"},
        {test::fileRow("a.tar.GZ", 1024), "1 KB", "GZ"},
        {test::fileRow("README", 1025), "2 KB", ""},
        {test::fileRow(".profile", std::uint64_t{1} << 62), "4503599627370496 KB", "profile"},
        {test::folderRow("photos.2009"), "", "FileFolder"},
        {test::fileRow("odd.FileFolder", 10), "1 KB", "FileFolder"},
        {{}, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SizeText(c.row), c.size) << c.row.Name;
        EXPECT_EQ(KindText(c.row), c.kind) << c.row.Name;
    }
    EXPECT_TRUE(FileEntry{}.isPlaceholder());
    EXPECT_EQ(FormatRowTime(FileEntry{}.Created), "");
}

} // namespace
} // namespace zenkaru
