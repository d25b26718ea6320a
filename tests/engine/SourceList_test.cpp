/*
 * Checks how a list of files comes about: sorted by name, split from given paths into one folder
 * and its names, or picked from rows already read. The sort tests go through sortedNames, which
 * wraps names in rows and unwraps them again. For large lists the expected order comes from the
 * plain comparison functions, so any faster way the sort takes must agree with them.
 */
#include "engine/SourceList.h"

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "locale/TextCompare.h"
#include "support/AsciiNames.h"
#include "support/Rows.h"

namespace zenkaru {
namespace {

// The names come by value and the same vector is refilled with the result, so a caller's list
// keeps its order and can be sorted again.
std::vector<std::string> sortedNames(std::vector<std::string> names, TextOrder order = TextOrder::Plain)
{
    std::vector<FileEntry> rows;
    for (const std::string& name : names) {
        rows.push_back(test::fileRow(name));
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
    // "10.txt" stands before "9.txt" because the plain order compares digit by digit. "A.jpg"
    // precedes "a.JPG" by bytes, as capitals have the smaller codes in ASCII.
    const std::vector<std::string> expected = {"10.txt", "9.txt", "A.jpg", "a.JPG", "B.TXT", "b.txt", "c", "README"};
    std::vector<std::string> shuffled = {"b.txt", "README", "a.JPG", "B.TXT", "c", "A.jpg", "10.txt", "9.txt"};
    EXPECT_EQ(sortedNames(shuffled), expected);
    // The same names from the other end must give the same list, which fails if a tie is left to
    // the order of the input.
    std::reverse(shuffled.begin(), shuffled.end());
    EXPECT_EQ(sortedNames(shuffled), expected);

    const std::vector<std::string> kinds = {"ABC", "ＡＢＣ", "abc", "ａｂｃ", "あい", "アイ", "ｱｲ"};
    const std::vector<std::string> once = sortedNames(kinds);
    std::vector<std::string> reversed = kinds;
    std::reverse(reversed.begin(), reversed.end());
    // Only the independence from the input order is checked, not which kind of letter comes first.
    EXPECT_EQ(sortedNames(reversed), once);
    // "ABC" and "abc" sit together, apart from the full-width pair.
    const auto at = [&](const char* name) { return std::find(once.begin(), once.end(), name) - once.begin(); };
    // The distance is taken without its sign, so the pair may stand either way round but with
    // nothing between.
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

// Many names in the order of the comparison, ties by their bytes: names of ASCII alone, enough of
// them to be sorted by keys of their own, and the same with one name that only the collator can
// place.
TEST(SortByName, OrdersGeneratedNamesAsTheComparison)
{
    std::vector<std::string> ascii = test::GeneratedAsciiNames(12'000, 7);
    std::vector<std::string> mixed = ascii;
    mixed.push_back("åç 10.jpg");
    for (std::vector<std::string>* names : {&ascii, &mixed}) {
        for (const TextOrder order : {TextOrder::Plain, TextOrder::Natural}) {
            // The expected order is made with std::sort, which does not keep equal elements in
            // place. Falling back to the bytes when the comparison gives 0 leaves only identical
            // names equal, so there is one right answer.
            std::vector<std::string> expected = *names;
            std::sort(expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
                const int compared =
                    order == TextOrder::Natural ? CompareTextNatural(a, b) : CompareTextIgnoreCase(a, b);
                return compared != 0 ? compared < 0 : a < b;
            });
            EXPECT_EQ(sortedNames(*names, order), expected)
                << names->size() << " names, natural " << (order == TextOrder::Natural);
        }
    }
}

// The command line reads the sort's tables on a thread while it lists the folder: a sort that
// starts before they are ready waits for them, and orders as ever.
TEST(SortByName, TablesMadeOnAnotherThreadMeanTheSameOrder)
{
    const std::vector<std::string> names = test::GeneratedAsciiNames(12'000, 11);
    for (const TextOrder order : {TextOrder::Natural, TextOrder::Plain}) {
        std::vector<std::string> expected = names;
        std::sort(expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
            const int compared = order == TextOrder::Natural ? CompareTextNatural(a, b) : CompareTextIgnoreCase(a, b);
            return compared != 0 ? compared < 0 : a < b;
        });
        std::vector<std::string> sorted;
        {
            // The thread is joined at the end of this block, so it is done before the result is
            // checked. It captures order by value and shares no local data with the sort.
            const std::jthread preparing([order] { PrepareSortByName(order); });
            sorted = sortedNames(names, order);
            // Asked for again on this thread, possibly while the other is still at work; a
            // repeated or overlapping call has to be allowed.
            PrepareSortByName(order);
        }
        EXPECT_EQ(sorted, expected) << "natural " << (order == TextOrder::Natural);
    }
}

// All paths must lie directly in one folder. Otherwise names stays empty, and otherFolder tells
// the first folder that differs: "/q" for files in /p, /q and /r.
TEST(SplitNamedFiles, OneFolderAndItsNamesInOrder)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> paths;
        std::string folder;
        std::vector<std::string> names;
        std::string otherFolder;
    };
    // A name given twice is kept at its first place. For files of the root the folder is "/", not
    // an empty text, which is what an empty list gives.
    const Case cases[] = {
        {"one folder", {"/p/写真 2023/b.jpg", "/p/写真 2023/a.jpg"}, "/p/写真 2023", {"b.jpg", "a.jpg"}, ""},
        {"each name once", {"/p/a", "/p/b", "/p/a"}, "/p", {"a", "b"}, ""},
        {"the root's files", {"/a", "/b"}, "/", {"a", "b"}, ""},
        {"two folders", {"/p/a", "/q/b", "/r/c"}, "/p", {}, "/q"},
        {"a sub-folder is another folder", {"/p/a", "/p/sub/b"}, "/p", {}, "/p/sub"},
        {"nothing", {}, "", {}, ""},
    };
    for (const Case& c : cases) {
        const NamedFiles split = SplitNamedFiles(c.paths);
        EXPECT_EQ(split.folder, c.folder) << c.what;
        EXPECT_EQ(split.names, c.names) << c.what;
        EXPECT_EQ(split.otherFolder, c.otherFolder) << c.what;
    }
}

TEST(TakeNamedRows, MovesTheNamedRowsInTheOrderGiven)
{
    const auto rows = [](std::vector<std::string> names) {
        std::vector<FileEntry> result;
        for (std::string& name : names) {
            result.push_back(test::fileRow(std::move(name), 1024));
        }
        return result;
    };
    const auto namesOf = [](const std::vector<FileEntry>& list) {
        std::vector<std::string> names;
        for (const FileEntry& row : list) {
            names.push_back(row.Name);
        }
        return names;
    };
    // The shorter list lacks ".hidden.jpg" and "x.png", which only the full one has, so both lists
    // are needed to find the names asked for.
    std::vector<FileEntry> source = rows({"a.jpg", "b.jpg", "c.jpg", "notes.txt"});
    const std::vector<FileEntry> every = rows({".hidden.jpg", "a.jpg", "b.jpg", "c.jpg", "notes.txt", "x.png"});
    // "c.jpg" is asked for twice and taken once; "gone.jpg" is in neither list and is passed over.
    const std::vector<FileEntry> taken =
        TakeNamedRows(source, every, {"c.jpg", ".hidden.jpg", "a.jpg", "gone.jpg", "c.jpg", "x.png"});
    EXPECT_EQ(namesOf(taken), (std::vector<std::string>{"c.jpg", ".hidden.jpg", "a.jpg", "x.png"}));
    // Taken rows leave the source, and those that remain keep their order.
    EXPECT_EQ(namesOf(source), (std::vector<std::string>{"b.jpg", "notes.txt"}));
}

} // namespace
} // namespace zenkaru
