#include "locale/TextPattern.h"
#include "locale/TextPatternInput.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zenkaru {
namespace {

struct ReplaceCase
{
    const char* pattern;
    const char* replacement;
    std::string text;
    const char* expected;      // nullptr: no match
    const char* before = "za"; // the text before it in an input of several
};

TEST(TextPattern, ReplacesTheFirstMatchWithGroups)
{
    const ReplaceCase cases[] = {
        {"IMG_(\\d+)", "photo-$1", "IMG_0012", "photo-0012"},
        {"(\\d+)_(\\d+)", "$2_$1", "a_12_34_56", "a_34_12_56"},
        {"a", "b", "banana", "bbnana"},               // first match only
        {"img", "x", "IMG_1", nullptr},               // letter case counts
        {"(a)(b)", "[$12]", "xaby", "x[a2]y"},        // digits go on only while they name a group
        {"(?<num>\\d+)", "<${num}>", "p07", "p<07>"}, // named group
        {"(a)|(b)", "[$2]", "a", "[]"},               // a group that took no part is empty
        {"x*", "-", "abc", "-abc"},                   // an empty match at the start
        {"b", "\\$1\\\\", "abc", "a$1\\c"},           // "\" takes the next character as it is
        {"b", "q\\", "abc", "aqc"},                   // a "\" at the end is dropped
        {"写(.)", "[$1]", "旅行写真.jpg", "旅行[真].jpg"},
        {"^.", "X", "あいう", "Xいう"},            // whole characters, never a byte of one
        {"(\\d)", "$１", "a5", "a5"},              // any decimal digit names the group, as ICU reads it
        {"x𠀋(.)", "<$1>", "𠀋x𠀋写y", "𠀋<写>y"}, // four-byte characters before and in the match
        // A text among others in one input sees nothing of its neighbours ("za" before, "cz" after).
        {"(?<=a)b", "x", "b", nullptr},
        {"(?x)( ?<= a)b", "x", "b", nullptr},
        {"(?x)( ?w)\\bb", "x", "b", "x"},
        {"\\Bb", "x", "b", nullptr},
        {"(?m)^b", "x", "b", "x"},
        {"b\\z", "x", "ab", "ax"},
        {"b(?=c)", "x", "ab", nullptr},
        {"\\bb", "x", "b", "x"},
        {"b\\b", "x", "ab", "ax"},
        {"b$", "x", "ab", "ax"},
        {"^.*$", "x", "ab", "x"},
        {"", "x", "", "x"},
        // Flags pair from the start of their own text only: "🇯" before leaves "🇵🇯" one character.
        {"^\\X", "<$0>", "🇵🇯🇵", "<🇵🇯>🇵", "🇯"},
    };
    for (const ReplaceCase& c : cases) {
        PatternError error;
        std::optional<TextPattern> pattern = TextPattern::compile(c.pattern, c.replacement, error);
        ASSERT_TRUE(pattern) << c.pattern << ": " << error.name;
        // The text alone, and the same text in the middle of an input of several.
        TextPatternInput input;
        for (const std::string& text : {std::string(c.before), c.text, std::string("cz")}) {
            input.add(text);
        }
        for (const bool inInput : {false, true}) {
            std::string out = "left over";
            const TextPattern::Result result = inInput ? pattern->replaceFirst(input, 1, c.text, out, error)
                                                       : pattern->replaceFirst(c.text, out, error);
            if (c.expected == nullptr) {
                EXPECT_EQ(result, TextPattern::Result::NoMatch) << c.pattern << " in input " << inInput;
            } else {
                EXPECT_EQ(result, TextPattern::Result::Replaced) << c.pattern << " in input " << inInput;
                EXPECT_EQ(out, c.expected) << c.pattern << " in input " << inInput;
            }
        }
    }
}

TEST(TextPattern, KeepsTheBytesOfNamesThatAreNotUtf8)
{
    PatternError error;
    std::optional<TextPattern> pattern = TextPattern::compile("b(.)d", "<$1>", error);
    ASSERT_TRUE(pattern);
    std::string out;
    // The ill-formed byte before the match, inside the group and after it stay as they were.
    ASSERT_EQ(pattern->replaceFirst("\xff"
                                    "b\xfe"
                                    "d\xe3\x81",
                                    out, error),
              TextPattern::Result::Replaced);
    EXPECT_EQ(out, "\xff<\xfe>\xe3\x81");

    // In an input, between texts that are valid: each is matched as alone, in any order.
    const std::string texts[] = {"abcd",
                                 "\xff"
                                 "b\xfe"
                                 "d",
                                 "写b真d", "", "xbyd"};
    TextPatternInput input;
    for (const std::string& text : texts) {
        input.add(text);
    }
    for (const std::size_t index : {0, 1, 2, 1, 4, 3, 0}) {
        std::string alone;
        std::string inInput;
        EXPECT_EQ(pattern->replaceFirst(input, index, texts[index], inInput, error),
                  pattern->replaceFirst(texts[index], alone, error))
            << index;
        EXPECT_EQ(inInput, alone) << index;
    }
}

// Rows without a text that every match needs are never matched. The same expression behind
// "(?-i)", which changes nothing but is not read for such texts, is matched on every row: the two
// agree on every name.
TEST(TextPattern, SkipsOnlyRowsThatCannotMatch)
{
    const char* const patterns[] = {
        "a?b",     "(ab)?c",   "a{0}b",   "a{0,2}b", "(?:xa)*b",   "[a]b",     "\\.b",     "a|b",   "(?i)A",
        "x(?=a)",  "\\x{61}b", "\\Qa\\E", "ab+c",    "a+?b",       "(a)(b)",   "a\\sb",    "[ab]c", "[\\]a]b",
        "b{2,}",   "\\u0061",  "^$",      "a#b",     "a b",        "😀+x",      "(?:a|b)c", "写.",   "[[:alpha:]]b",
        "(?:a)+b", "a.b",      "\\bab",   "a\\$",    "(?:ab){1}c", "(a(b)?)c", "a*+b",     "\\\\b",
    };
    const std::string texts[] = {"b",
                                 "c",
                                 "ab",
                                 "abbc",
                                 "a b",
                                 "abc",
                                 "xa",
                                 "A",
                                 "a#b",
                                 ".b",
                                 "]b",
                                 "bb",
                                 "😀😀x",
                                 "",
                                 "写真",
                                 "\xff"
                                 "b",
                                 "a$",
                                 "ac",
                                 "a\\b",
                                 "xab"};
    for (const char* expression : patterns) {
        PatternError error;
        std::optional<TextPattern> pattern = TextPattern::compile(expression, "<$0>", error);
        std::optional<TextPattern> everyRow = TextPattern::compile(std::string("(?-i)") + expression, "<$0>", error);
        ASSERT_TRUE(pattern && everyRow) << expression << ": " << error.name;
        for (const std::string& text : texts) {
            std::string out;
            std::string expected;
            EXPECT_EQ(pattern->replaceFirst(text, out, error), everyRow->replaceFirst(text, expected, error))
                << expression << " on " << text;
            EXPECT_EQ(out, expected) << expression << " on " << text;
        }
    }

    // A row without the "c" is not matched at all, so the expression cannot run out of time on it.
    const std::string slow = std::string(60, 'a') + "b";
    PatternError error;
    std::string out;
    std::optional<TextPattern> pattern = TextPattern::compile("(a+)+c$", "x", error);
    EXPECT_EQ(pattern->replaceFirst(slow, out, error), TextPattern::Result::NoMatch);
    pattern = TextPattern::compile("(?-i)(a+)+c$", "x", error);
    EXPECT_EQ(pattern->replaceFirst(slow, out, error), TextPattern::Result::Failed);
}

struct ErrorCase
{
    const char* pattern;
    const char* replacement;
    PatternError expected;
};

TEST(TextPattern, NamesWhatIsWrongAndWhere)
{
    using W = PatternError::Where;
    const ErrorCase cases[] = {
        {"abc[", "", {W::Pattern, "U_REGEX_MISSING_CLOSE_BRACKET", 4}},
        {"(a)(b", "", {W::Pattern, "U_REGEX_MISMATCHED_PAREN", 5}},
        {"あい{2,1}", "", {W::Pattern, "U_REGEX_MAX_LT_MIN", 7}}, // characters, not bytes
        {"*a", "", {W::Pattern, "U_REGEX_RULE_SYNTAX", 1}},
        {"(a)", "x$2", {W::Replacement, "U_INDEX_OUTOFBOUNDS_ERROR", 1}},
        {"(a)", "あ$", {W::Replacement, "U_REGEX_INVALID_CAPTURE_GROUP_NAME", 1}},
        {"(a)", "$x", {W::Replacement, "U_REGEX_INVALID_CAPTURE_GROUP_NAME", 0}},
        {"(?<n>a)", "${m}", {W::Replacement, "U_REGEX_INVALID_CAPTURE_GROUP_NAME", 0}},
        {"(?<n>a)", "${n", {W::Replacement, "U_REGEX_INVALID_CAPTURE_GROUP_NAME", 0}},
    };
    for (const ErrorCase& c : cases) {
        PatternError error;
        EXPECT_FALSE(TextPattern::compile(c.pattern, c.replacement, error)) << c.pattern << " / " << c.replacement;
        EXPECT_EQ(error, c.expected) << c.pattern << " / " << c.replacement << ": " << error.name << " at "
                                     << error.offset;
    }
}

TEST(TextPattern, StopsAnExpressionThatWouldRunForAges)
{
    PatternError error;
    std::optional<TextPattern> pattern = TextPattern::compile("(a+)+$", "x", error);
    ASSERT_TRUE(pattern);
    const std::string name = std::string(60, 'a') + "b";
    std::string out;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(pattern->replaceFirst(name, out, error), TextPattern::Result::Failed);
    EXPECT_EQ(error, (PatternError{PatternError::Where::Match, "U_REGEX_TIME_OUT", -1}));
    // Only a bound against a hang: the limit counts steps of the engine, not time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

    // The same expression on a name it settles quickly still works.
    EXPECT_EQ(pattern->replaceFirst("aab", out, error), TextPattern::Result::NoMatch);
    EXPECT_EQ(pattern->replaceFirst("aaa", out, error), TextPattern::Result::Replaced);
    EXPECT_EQ(out, "x");

    // Each text of an input has the limit of one match.
    TextPatternInput input;
    for (const std::string& text : {std::string("aaa"), name, std::string("aa")}) {
        input.add(text);
    }
    pattern = TextPattern::compile("(a+)+$", "x", error);
    EXPECT_EQ(pattern->replaceFirst(input, 0, "aaa", out, error), TextPattern::Result::Replaced);
    EXPECT_EQ(pattern->replaceFirst(input, 1, name, out, error), TextPattern::Result::Failed);
    EXPECT_EQ(error, (PatternError{PatternError::Where::Match, "U_REGEX_TIME_OUT", -1}));
    EXPECT_EQ(pattern->replaceFirst(input, 2, "aa", out, error), TextPattern::Result::Replaced);
}

TEST(TextPattern, StopsWhenAllMatchesTogetherTakeTooLong)
{
    PatternError error;
    std::optional<TextPattern> pattern = TextPattern::compile("(a|aa)+$", "x", error);
    ASSERT_TRUE(pattern);
    // The work of this expression grows by about 1.6 times with each further "a". The shortest name
    // that runs out of time in one match, less two letters, takes a few steps: under the limit of one
    // match, and many such rows together run out.
    std::string name = "b";
    std::string out;
    while (pattern->replaceFirst(name, out, error) != TextPattern::Result::Failed) {
        ASSERT_LT(name.size(), 100u);
        name.insert(0, "a");
    }
    ASSERT_EQ(error.name, "U_REGEX_TIME_OUT");
    name.erase(0, 2);

    pattern = TextPattern::compile("(a|aa)+$", "x", error);
    int rows = 0;
    TextPattern::Result result = TextPattern::Result::NoMatch;
    for (; rows < 1'000'000 && result != TextPattern::Result::Failed; ++rows) {
        result = pattern->replaceFirst(name, out, error);
    }
    EXPECT_EQ(result, TextPattern::Result::Failed);
    EXPECT_EQ(error, (PatternError{PatternError::Where::Match, "U_REGEX_STOPPED_BY_CALLER", -1}));
    EXPECT_GT(rows, 100);
}

} // namespace
// A twin, as a second thread matches with it, gives the same names and spends the same budget:
// matched in turns, the two run out after the rows one alone would match.
TEST(TextPattern, TwinMatchesAlikeAndSharesTheBudget)
{
    PatternError error;
    std::optional<TextPattern> pattern = TextPattern::compile("^(?<k>[a-z]+)_(\\d+)", "${k}-$2-\\$", error);
    ASSERT_TRUE(pattern);
    std::optional<TextPattern> twin = pattern->twin(error);
    ASSERT_TRUE(twin);
    for (const char* name : {"img_0042", "写真_7", "a_", "x_1_2"}) {
        std::string ours;
        std::string theirs;
        EXPECT_EQ(pattern->replaceFirst(name, ours, error), twin->replaceFirst(name, theirs, error)) << name;
        EXPECT_EQ(ours, theirs) << name;
    }

    // The rows one matcher alone takes before its budget is spent, then the same in turns.
    std::string name = "b";
    std::string out;
    pattern = TextPattern::compile("(a|aa)+$", "x", error);
    while (pattern->replaceFirst(name, out, error) != TextPattern::Result::Failed) {
        ASSERT_LT(name.size(), 100u);
        name.insert(0, "a");
    }
    name.erase(0, 2);
    const auto rowsUntilSpent = [&](std::vector<TextPattern*> matchers) {
        int rows = 0;
        while (rows < 1'000'000 &&
               matchers[rows % matchers.size()]->replaceFirst(name, out, error) != TextPattern::Result::Failed) {
            ++rows;
        }
        return rows;
    };
    pattern = TextPattern::compile("(a|aa)+$", "x", error);
    const int alone = rowsUntilSpent({&*pattern});
    pattern = TextPattern::compile("(a|aa)+$", "x", error);
    twin = pattern->twin(error);
    ASSERT_TRUE(twin);
    const int inTurns = rowsUntilSpent({&*pattern, &*twin});
    EXPECT_GT(alone, 100);
    EXPECT_LT(inTurns, alone * 3 / 2);
    EXPECT_EQ(error, (PatternError{PatternError::Where::Match, "U_REGEX_STOPPED_BY_CALLER", -1}));
}

} // namespace zenkaru
