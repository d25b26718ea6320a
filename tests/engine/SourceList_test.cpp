#include "engine/SourceList.h"

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zenkaru {
namespace {

std::vector<std::string> sortedNames(std::initializer_list<const char*> names, TextOrder order)
{
    std::vector<FileEntry> rows;
    for (const char* name : names) {
        rows.push_back({name, "", "", "", ""});
    }
    SortByName(rows, order);
    std::vector<std::string> sorted;
    for (const FileEntry& row : rows) {
        sorted.push_back(row.Name);
    }
    return sorted;
}

TEST(SortByName, IgnoresLetterCaseAndKeepsTheOrderOfEqualNames)
{
    EXPECT_EQ(sortedNames({"b.txt", "README", "a.JPG", "B.TXT", "c", "A.jpg", "10.txt", "9.txt"}, TextOrder::Plain),
              (std::vector<std::string>{"10.txt", "9.txt", "a.JPG", "A.jpg", "b.txt", "B.TXT", "c", "README"}));
}

TEST(SortByName, NaturalOrderCountsDigitRunsAsNumbers)
{
    EXPECT_EQ(
        sortedNames({"img_10.jpg", "IMG_2.jpg", "img_1.jpg", "img_02.jpg", "10.txt", "9.txt"}, TextOrder::Natural),
        (std::vector<std::string>{"9.txt", "10.txt", "img_1.jpg", "img_02.jpg", "IMG_2.jpg", "img_10.jpg"}));
}

} // namespace
} // namespace zenkaru
