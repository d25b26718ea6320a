#include "engine/SourceList.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zenkaru {
namespace {

std::vector<std::string> sortedNames(std::vector<std::string> names, TextOrder order = TextOrder::Plain)
{
    std::vector<FileEntry> rows;
    for (const std::string& name : names) {
        rows.push_back({name, "", "", "", ""});
    }
    SortByName(rows, order);
    names.clear();
    for (const FileEntry& row : rows) {
        names.push_back(row.Name);
    }
    return names;
}

// Letter case alone makes no order; names equal but for it go by their bytes, whatever order the
// folder gave them in. Full-width and half-width forms, and hiragana and katakana, never tie.
TEST(SortByName, IgnoresLetterCaseAndBreaksTiesByBytes)
{
    const std::vector<std::string> expected = {"10.txt", "9.txt", "A.jpg", "a.JPG", "B.TXT", "b.txt", "c", "README"};
    std::vector<std::string> shuffled = {"b.txt", "README", "a.JPG", "B.TXT", "c", "A.jpg", "10.txt", "9.txt"};
    EXPECT_EQ(sortedNames(shuffled), expected);
    std::reverse(shuffled.begin(), shuffled.end());
    EXPECT_EQ(sortedNames(shuffled), expected);

    const std::vector<std::string> kinds = {"ABC", "ＡＢＣ", "abc", "ａｂｃ", "あい", "アイ", "ｱｲ"};
    const std::vector<std::string> once = sortedNames(kinds);
    std::vector<std::string> reversed = kinds;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(sortedNames(reversed), once);
    // "ABC" and "abc" sit together, apart from the full-width pair.
    const auto at = [&](const char* name) { return std::find(once.begin(), once.end(), name) - once.begin(); };
    EXPECT_EQ(std::abs(at("ABC") - at("abc")), 1);
    EXPECT_EQ(std::abs(at("ＡＢＣ") - at("ａｂｃ")), 1);
}

TEST(SortByName, NaturalOrderCountsDigitRunsAsNumbers)
{
    std::vector<std::string> names = {"img_10.jpg", "IMG_2.jpg", "img_1.jpg", "img_02.jpg", "10.txt", "9.txt"};
    const std::vector<std::string> expected = {"9.txt", "10.txt", "img_1.jpg", "img_02.jpg", "IMG_2.jpg", "img_10.jpg"};
    EXPECT_EQ(sortedNames(names, TextOrder::Natural), expected);
    std::reverse(names.begin(), names.end());
    EXPECT_EQ(sortedNames(names, TextOrder::Natural), expected);
}

} // namespace
} // namespace zenkaru
