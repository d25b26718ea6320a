/*
 * Holds two orderings of text to their rules: one that ignores letter case, and a natural one that
 * also reads runs of digits as numbers. Table cases are checked in both directions, because a sort
 * needs the reversed call to give the opposite sign. Sort keys are held to the same order as the
 * case-ignoring comparison, and both comparisons are also used as the predicate of a real sort.
 */
#include "locale/TextCompare.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zenkaru {
namespace {

// Reduces a result to -1, 0 or 1, so the tests depend on its sign and not its size: 7 gives 1 - 0
// = 1, -3 gives 0 - 1 = -1.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

struct CompareCase
{
    const char* a;
    const char* b;
    int expected;
};

TEST(CompareTextIgnoreCase, IgnoresLetterCaseOnly)
{
    const CompareCase cases[] = {
        {"jpg", "JPG", 0},
        {"Holiday.2009", "HOLIDAY.2009", 0},
        {"ＡＢＣ", "ａｂｃ", 0},
        {"Привет", "привет", 0},
        {"abc", "ABD", -1},
        {"B", "a", 1},
        {"", "a", -1},
        {"", "", 0},
        {"resume", "résumé", -1},
        {"2009/01/02 00:00:00", "2009/01/10 00:00:00", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sign(CompareTextIgnoreCase(c.a, c.b)), c.expected) << c.a << " / " << c.b;
        EXPECT_EQ(sign(CompareTextIgnoreCase(c.b, c.a)), -c.expected) << c.b << " / " << c.a;
    }
}

// Keys made once per text order as the comparison does.
TEST(TextSortKey, OrdersAsTheComparison)
{
    const std::vector<std::string> texts = {"b", "B",  "a", "ａ", "Ａ", "あ", "ア",
                                            "ｱ", "10", "9", "é",  "e",  "",   "z\xff"};
    // Visits each pair in both orders, and each text with itself.
    for (const std::string& a : texts) {
        for (const std::string& b : texts) {
            const int byKeys = sign(TextSortKey(a).compare(TextSortKey(b)));
            const int compared = sign(CompareTextIgnoreCase(a, b));
            if (compared != 0 || byKeys != 0) {
                EXPECT_EQ(byKeys, compared) << a << " / " << b;
            }
        }
    }
}

// Digits are plain characters here: "200 KB" comes before "9 KB" because '2' is less than '9', and
// "1 KB" before "10 KB" because a space is less than '0'.
TEST(CompareTextIgnoreCase, SizesSortAsTexts)
{
    std::vector<std::string> sizes = {"9 KB", "200 KB", "", "10 KB", "1 KB"};
    std::sort(sizes.begin(), sizes.end(),
              [](const std::string& a, const std::string& b) { return CompareTextIgnoreCase(a, b) < 0; });
    EXPECT_EQ(sizes, (std::vector<std::string>{"", "1 KB", "10 KB", "200 KB", "9 KB"}));
}

TEST(CompareTextIgnoreCase, DifferentInvalidNamesAreNotEqual)
{
    // Neither byte can occur in UTF-8. If both were read as the same replacement character, two
    // different names would tie.
    EXPECT_NE(CompareTextIgnoreCase("a\xfe", "a\xff"), 0);
    EXPECT_EQ(sign(CompareTextIgnoreCase("a\xfe", "a\xff")), -sign(CompareTextIgnoreCase("a\xff", "a\xfe")));
    EXPECT_EQ(CompareTextIgnoreCase("a\xff", "a\xff"), 0);
}

TEST(CompareTextNatural, DigitRunsCompareAsNumbers)
{
    // Letters before a number decide first, so "b1" follows "a2". In the last case the literals
    // are split because a hex escape would otherwise take the "1" as one more digit.
    const CompareCase cases[] = {
        {"img_2", "img_10", -1},
        {"IMG_2", "img_10", -1},
        {"a1b2", "a1b10", -1},
        {"v1.9", "v1.10", -1},
        {"写真９", "写真１０", -1},
        {"p099", "p100", -1},
        {"b1", "a2", 1},
        // Equal as numbers, then in the plain order, so that no two different names tie.
        {"img_02", "img_2", -1},
        {"img_2", "IMG_2", 0},
        {"a\xfe"
         "1",
         "a\xff"
         "1",
         -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sign(CompareTextNatural(c.a, c.b)), c.expected) << c.a << " / " << c.b;
        EXPECT_EQ(sign(CompareTextNatural(c.b, c.a)), -c.expected) << c.b << " / " << c.a;
    }
}

TEST(CompareTextNatural, SortsNumberedNamesAndSizes)
{
    std::vector<std::string> names = {"img_10.jpg", "img_9.jpg", "img_100.jpg", "img_1.jpg", "9 KB", "10 KB", "1 KB"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return CompareTextNatural(a, b) < 0; });
    EXPECT_EQ(names, (std::vector<std::string>{"1 KB", "9 KB", "10 KB", "img_1.jpg", "img_9.jpg", "img_10.jpg",
                                               "img_100.jpg"}));
}

} // namespace
} // namespace zenkaru
