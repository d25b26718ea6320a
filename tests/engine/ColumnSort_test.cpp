#include "engine/ColumnSort.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zenkaru {
namespace {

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
    const std::vector<FileEntry> rows = {
        {"b.jpg", "9 KB", "jpg", "2009/01/02 00:00:00", "2009/01/02 00:00:00"},
        {"A.JPG", "10 KB", "JPG", "2010/01/01 00:00:00", "2008/01/01 00:00:00"},
        {"dir", "", "FileFolder", "2001/01/01 00:00:00", "2001/01/01 00:00:00"},
        {"c.txt", "200 KB", "txt", "2005/05/05 00:00:00", "2011/01/01 00:00:00"},
        {"", "", "", "", ""},
        {"a.jpg", "1 KB", "jpg", "2009/01/01 00:00:00", "2009/01/01 00:00:00"},
    };
    using Names = std::vector<std::string>;
    struct Case
    {
        int column;
        bool descending;
        Names names;
    };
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

TEST(ColumnSort, NaturalOrderCountsDigitRunsInEveryColumn)
{
    const std::vector<FileEntry> rows = {
        {"img_10.jpg", "10 KB", "jpg", "", ""},
        {"img_9.jpg", "9 KB", "jpg", "", ""},
        {"img_100.jpg", "200 KB", "jpg", "", ""},
        {"dir", "", "FileFolder", "", ""},
    };
    EXPECT_EQ(namesInOrder(rows, ColumnSortOrder(rows, 0, false, TextOrder::Natural)),
              (std::vector<std::string>{"dir", "img_9.jpg", "img_10.jpg", "img_100.jpg"}));
    EXPECT_EQ(namesInOrder(rows, ColumnSortOrder(rows, 1, true, TextOrder::Natural)),
              (std::vector<std::string>{"img_100.jpg", "img_10.jpg", "img_9.jpg", "dir"}));
}

} // namespace
} // namespace zenkaru
