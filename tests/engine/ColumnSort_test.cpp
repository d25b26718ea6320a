/*
 * Checks ColumnSortOrder, which returns row indices and leaves the rows where they are. One test
 * compares against written-out name orders, read back through namesInOrder. Another derives the
 * expected order itself, by a stable sort of the texts from FileEntryColumn with
 * CompareColumnTexts, for each column, direction and text order. The last one shows how natural
 * order treats digit runs.
 */
#include "engine/ColumnSort.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Rows.h"

namespace zenkaru {
namespace {

// The indices are used unchecked, so each must be a valid position in rows. A row that is missing
// or listed twice in order shows up as a missing or repeated name.
std::vector<std::string> namesInOrder(const std::vector<FileEntry>& rows, const std::vector<int>& order)
{
    std::vector<std::string> names;
    for (const int i : order) {
        names.push_back(rows[static_cast<std::size_t>(i)].Name);
    }
    return names;
}

TEST(ColumnSort, ComparesTextsIgnoringCase)
{
    // Row 4 is an empty placeholder. "A.JPG" at 1 and "a.jpg" at 5 are equal without case, so
    // their output order shows whether ties keep the list order.
    const std::vector<FileEntry> rows = {
        test::fileRow("b.jpg", 9 * 1024, "2009/01/02 00:00:00", "2009/01/02 00:00:00"),
        test::fileRow("A.JPG", 10 * 1024, "2010/01/01 00:00:00", "2008/01/01 00:00:00"),
        test::folderRow("dir", "2001/01/01 00:00:00", "2001/01/01 00:00:00"),
        test::fileRow("c.txt", 200 * 1024, "2005/05/05 00:00:00", "2011/01/01 00:00:00"),
        {},
        test::fileRow("a.jpg", 1024, "2009/01/01 00:00:00", "2009/01/01 00:00:00"),
    };
    using Names = std::vector<std::string>;
    struct Case
    {
        int column;
        bool descending;
        Names names;
    };
    // Descending turns the comparison round and not the finished list: "A.JPG" comes before
    // "a.jpg" in both directions. In column 1 the folder's size text is empty like the
    // placeholder's, so "dir" (row 2) stays ahead of "" (row 4) both ways.
    const Case cases[] = {
        // Equal keys keep their order: "A.JPG" before "a.jpg".
        {0, false, {"", "A.JPG", "a.jpg", "b.jpg", "c.txt", "dir"}},
        {0, true, {"dir", "c.txt", "b.jpg", "A.JPG", "a.jpg", ""}},
        // Sizes are texts: 1, 10, 200, 9.
        {1, false, {"dir", "", "a.jpg", "A.JPG", "c.txt", "b.jpg"}},
        {1, true, {"b.jpg", "c.txt", "A.JPG", "a.jpg", "dir", ""}},
        {2, false, {"", "dir", "b.jpg", "A.JPG", "a.jpg", "c.txt"}},
        {3, true, {"A.JPG", "b.jpg", "a.jpg", "c.txt", "dir", ""}},
        {4, false, {"", "dir", "A.JPG", "a.jpg", "b.jpg", "c.txt"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(namesInOrder(rows, ColumnSortOrder(rows, c.column, c.descending)), c.names)
            << "column " << c.column << (c.descending ? " descending" : " ascending");
    }
    EXPECT_TRUE(ColumnSortOrder({}, 0, false).empty());
}

// The order of every column must be the order of the texts the column shows, compared as the
// lists compare texts, though times are compared as numbers and sizes made texts once per sort.
TEST(ColumnSort, OrdersEveryColumnAsItsTexts)
{
    const auto at = [](std::int64_t localSeconds) { return RowTime::fromLocalSeconds(localSeconds); };
    // These two ends are so far apart that comparing them by subtraction would overflow 64 bits.
    const RowTime first = RowTime::fromLocalSeconds(INT64_MIN + 1);
    const RowTime last = RowTime::fromLocalSeconds(INT64_MAX);
    const RowTime y1601 = RowTimeFromText("1601/01/01 00:00:00");
    const RowTime y1899 = RowTimeFromText("1899/12/30 00:00:00");
    // The values sit on edges: 951'868'799 is 2000/02/29 23:59:59 and one second more is
    // 2000/03/01, -1 and 0 lie on either side of the start of 1970, and 2'147'483'648 is one past
    // a signed 32-bit count. The sizes 1023, 1024 and 1025 surround one KB.
    const std::vector<FileEntry> rows = {
        {"IMG_10.jpg", 9 * 1024, at(951'868'799), at(951'868'800)},
        {"img_9.JPG", 10 * 1024, at(-1), at(0)},
        {},
        {"photos", FileEntry::kFolderBytes, y1899, at(2'147'483'648)},
        {"a", 0, at(0), at(-1)},
        {"B.txt", 1, first, last},
        {"b.TXT", 1023, last, first},
        {"img_010.jpg", 1024, at(1'254'355'200), at(1'254'268'799)}, // 2009/10/01 and 2009/09/29
        {"c.tar.gz", 1025, y1601, y1601},
        {"Archive", std::uint64_t{1} << 40, at(951'868'799), RowTime()},
        {"dir2", FileEntry::kFolderBytes, at(-1), at(951'868'799)},
        {"z.jpg", 200 * 1024, RowTime(), at(1'254'355'200)},
    };
    for (const TextOrder textOrder : {TextOrder::Plain, TextOrder::Natural}) {
        for (int column = 0; column < 5; ++column) {
            for (const bool descending : {false, true}) {
                // The reference starts as 0, 1, 2 and so on and is sorted stably, so rows with
                // equal texts keep the list order, which ColumnSortOrder has to match.
                std::vector<int> byTexts(rows.size());
                std::iota(byTexts.begin(), byTexts.end(), 0);
                std::stable_sort(byTexts.begin(), byTexts.end(), [&](int a, int b) {
                    const int result =
                        CompareColumnTexts(FileEntryColumn(rows[static_cast<std::size_t>(a)], column),
                                           FileEntryColumn(rows[static_cast<std::size_t>(b)], column), textOrder);
                    // A tie gives false in both directions, which the sort needs for a valid
                    // ordering and which keeps tied rows in place when descending.
                    return descending ? result > 0 : result < 0;
                });
                EXPECT_EQ(ColumnSortOrder(rows, column, descending, textOrder), byTexts)
                    << "column " << column << (descending ? " descending" : " ascending")
                    << (textOrder == TextOrder::Natural ? ", natural" : "");
            }
        }
    }
    EXPECT_EQ(FileEntryColumn(rows[3], 1), "");
    EXPECT_EQ(FileEntryColumn(rows[3], 2), "FileFolder");
    EXPECT_EQ(FileEntryColumn(rows[3], 3), "1899/12/30 00:00:00");
    // 2^40 bytes divided by 1024 are 2^30 = 1073741824 KB, written without digit grouping.
    EXPECT_EQ(FileEntryColumn(rows[9], 1), "1073741824 KB");
    EXPECT_EQ(FileEntryColumn(rows[9], 4), "");
}

TEST(ColumnSort, NaturalOrderCountsDigitRunsInEveryColumn)
{
    const std::vector<FileEntry> rows = {
        test::fileRow("img_10.jpg", 10 * 1024),
        test::fileRow("img_9.jpg", 9 * 1024),
        test::fileRow("img_100.jpg", 200 * 1024),
        test::folderRow("dir"),
    };
    // Digit runs compare as numbers, 9 < 10 < 100. Plain order would give img_10, img_100, img_9.
    EXPECT_EQ(namesInOrder(rows, ColumnSortOrder(rows, 0, false, TextOrder::Natural)),
              (std::vector<std::string>{"dir", "img_9.jpg", "img_10.jpg", "img_100.jpg"}));
    // The size texts follow the same rule: 200, 10, 9, and the folder's empty text last.
    EXPECT_EQ(namesInOrder(rows, ColumnSortOrder(rows, 1, true, TextOrder::Natural)),
              (std::vector<std::string>{"img_100.jpg", "img_10.jpg", "img_9.jpg", "dir"}));
}

} // namespace
} // namespace zenkaru
