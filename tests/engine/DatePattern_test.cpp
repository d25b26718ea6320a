/*
 * Checks the way from form options to a date text. BuildUserDateFormat turns the check boxes and
 * the year item into a pattern, FormatDatePattern expands a pattern at an instant, and
 * FormatUserDate also takes the year item, because item 3 turns era initials into letters
 * afterwards. The era lookup and the letter replacement are tested alone as well. The parts of
 * kSample all differ in their two-digit form, so a code that writes the wrong part shows in the
 * text.
 */
#include "engine/DatePattern.h"

#include <string>

#include <gtest/gtest.h>

#include "locale/EraCalendar.h"

namespace zenkaru {
namespace {

DateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return EncodeDateTime(year, month, day, hour, minute, second).value();
}

const DateTime kSample = at(2009, 1, 31, 10, 20, 30);

DateFormatOptions allParts()
{
    DateFormatOptions options;
    options.ckboxHour = options.ckboxMin = options.ckboxSec = true;
    return options;
}

// The item is stored unchecked; the cases below also pass -1 and 9.
DateFormatOptions yearForm(int item)
{
    DateFormatOptions options;
    options.rdgpYearFmt = item;
    return options;
}

struct UserFormatCase
{
    const char* label;
    DateFormatOptions options;
    const char* pattern;
    const char* text;
};

TEST(DatePattern, UserFormatAtTheSampleInstant)
{
    DateFormatOptions withUnits = allParts();
    withUnits.ckboxUnitDate = withUnits.ckboxUnitTime = true;
    DateFormatOptions nothing;
    nothing.ckboxYear = nothing.ckboxMonth = nothing.ckboxDay = false;
    nothing.EditMark = "_";
    // The mark goes into the pattern unquoted, so a code letter in it works as a code: "dd" and
    // "d" become a run of three, which still writes 31, and no mark appears in the text.
    DateFormatOptions codeInMark;
    codeInMark.EditMark = "d";
    // With the year off, neither the year item nor the unit 年 leaves a trace in the pattern.
    DateFormatOptions unitsWithoutYear;
    unitsWithoutYear.ckboxYear = false;
    unitsWithoutYear.ckboxUnitDate = true;
    unitsWithoutYear.rdgpYearFmt = 5;

    // The mark follows the date even when no time part comes after it, hence the trailing "-".
    // 2009 is 平成21. Items 3 and 4 build the same pattern "geemmdd-" and differ only in
    // FormatUserDate, H against 平, so the item has to travel with the pattern. Item -1 drops the
    // year, and 9 acts like 5.
    const UserFormatCase cases[] = {
        {"defaults", DateFormatOptions{}, "yyyymmdd-", "20090131-"},
        {"all six parts", allParts(), "yyyymmdd-hhnnss", "20090131-102030"},
        {"all six parts and units", withUnits, "yyyy年mm月dd日-hh時nn分ss秒", "2009年01月31日-10時20分30秒"},
        {"year form 1", yearForm(1), "yymmdd-", "090131-"},
        {"year form 2", yearForm(2), "eemmdd-", "210131-"},
        {"year form 3", yearForm(3), "geemmdd-", "H210131-"},
        {"year form 4", yearForm(4), "geemmdd-", "平210131-"},
        {"year form 5", yearForm(5), "ggeemmdd-", "平成210131-"},
        {"everything off", nothing, "_", "_"},
        // The mark's "d" joins the day code into one run.
        {"code in the mark", codeInMark, "yyyymmddd", "20090131"},
        {"units without the year", unitsWithoutYear, "mm月dd日-", "01月31日-"},
        {"no year item chosen", yearForm(-1), "mmdd-", "0131-"},
        {"year item beyond the last", yearForm(9), "ggeemmdd-", "平成210131-"},
    };
    for (const auto& c : cases) {
        const std::string pattern = BuildUserDateFormat(c.options);
        EXPECT_EQ(pattern, c.pattern) << c.label;
        EXPECT_EQ(FormatUserDate(pattern, c.options.rdgpYearFmt, kSample), c.text) << c.label;
    }
}

TEST(DatePattern, FixedCommandPatterns)
{
    EXPECT_EQ(FormatDatePattern(kInsDatePattern, kSample), "090131");
    EXPECT_EQ(FormatDatePattern(kInsTimePattern, kSample), "102030");
    EXPECT_EQ(FormatDatePattern(kInsDateTimePattern, kSample), "090131102030");
}

struct PatternCase
{
    const char* pattern;
    const char* text;
};

TEST(DatePattern, MonthCodeWritesTheMinuteRightAfterAnHourCode)
{
    // A run of m writes the minute only if the last code before it was an hour. Literals in
    // between do not count, but another code does: "hhddmm" gives 10, 31 and then the month 01.
    // Writing the minute ends the effect, so "hh mm mm" gives 10, 20, 01. "hhmmmm" has a single
    // run of four and writes 20 once.
    const PatternCase cases[] = {
        {"hh:mm", "10:20"},       {"hh時mm分", "10時20分"}, {"hhddmm", "103101"}, {"mmhhmm", "011020"},
        {"hh mm mm", "10 20 01"}, {"hhmmmm", "1020"},       {"hh'x'mm", "10x20"}, {"ss mm", "30 01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDatePattern(c.pattern, kSample), c.text) << c.pattern;
    }
}

TEST(DatePattern, RunLengthsAndLiterals)
{
    // 令和5, with one-digit month, day, hour, minute and second to show the padding.
    const DateTime instant = at(2023, 1, 5, 8, 7, 6);
    // Up to two y write two digits and longer runs four. For the other number codes one letter is
    // unpadded and longer runs pad to two digits, so "ddd" is 05 and not a weekday. Upper-case
    // letters are plain text. Either kind of quote encloses literal text, while a quote that is
    // not closed stands for itself. Bytes that are not UTF-8 are copied. The strings with \xfe are
    // split because the escape would take the following "dd" as hex digits.
    const PatternCase cases[] = {
        {"y", "23"},
        {"yyy", "2023"},
        {"yyyyyy", "2023"},
        {"m/d h:n:s", "1/5 8:7:6"},
        {"mmm ddd hhh nnn sss", "01 05 08 07 06"},
        {"h:m", "8:7"},
        {"e ee eee", "5 05 05"},
        {"g gg ggg", "令 令和 令和"},
        {"YYYY-MM-DD", "YYYY-MM-DD"},
        {"'yyyy'yyyy", "yyyy2023"},
        {"\"dd\"dd", "dd05"},
        {"l'o dd", "l'o 05"},
        {"'", "'"},
        {"\xff\xfe"
         "dd\x80",
         "\xff\xfe"
         "05\x80"},
        {"年月日", "年月日"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDatePattern(c.pattern, instant), c.text) << c.pattern;
    }
}

TEST(DatePattern, EmptyPatternWritesTheStandardText)
{
    EXPECT_EQ(FormatDatePattern("", kSample), "2009/01/31 10:20:30");

    // With every part off and an empty mark the built pattern is empty, so the user's format ends
    // in the same standard text.
    DateFormatOptions nothing;
    nothing.ckboxYear = nothing.ckboxMonth = nothing.ckboxDay = false;
    nothing.EditMark.clear();
    EXPECT_EQ(BuildUserDateFormat(nothing), "");
    EXPECT_EQ(FormatUserDate(BuildUserDateFormat(nothing), 0, kSample), "2009/01/31 10:20:30");
    // A pattern that writes nothing is not an empty pattern.
    EXPECT_EQ(FormatDatePattern("''", kSample), "");
}

struct EraCase
{
    int year, month, day;
    const char* name;
    int eraYear;
    const char* pattern; // by "ggee"
};

TEST(DatePattern, EraBoundaries)
{
    // Apart from 1900, the dates come in pairs around a change of era: 1989/01/07 is still 昭和64
    // and the next day is 平成1, so one calendar year can belong to two eras.
    const EraCase cases[] = {
        {1912, 7, 29, "明治", 45, "明治45"}, {1912, 7, 30, "大正", 1, "大正01"}, {1926, 12, 24, "大正", 15, "大正15"},
        {1926, 12, 25, "昭和", 1, "昭和01"}, {1989, 1, 7, "昭和", 64, "昭和64"}, {1989, 1, 8, "平成", 1, "平成01"},
        {2019, 4, 30, "平成", 31, "平成31"}, {2019, 5, 1, "令和", 1, "令和01"},  {1900, 1, 1, "明治", 33, "明治33"},
    };
    for (const auto& c : cases) {
        const JapaneseEra era = JapaneseEraOf(c.year, c.month, c.day);
        EXPECT_EQ(era.name, c.name) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(era.year, c.eraYear) << c.year << "-" << c.month << "-" << c.day;
        // The era changes at midnight, not at the time of day.
        EXPECT_EQ(FormatDatePattern("ggee", at(c.year, c.month, c.day, 23, 59, 59)), c.pattern);
    }
}

TEST(DatePattern, DatesBeforeMeijiStillWriteSomething)
{
    // ICU knows the older eras back to 大化 and counts the years before it as zero or less.
    const DateTimeFields dates[] = {{1, 1, 1}, {644, 12, 31}, {1867, 1, 1}, {9999, 12, 31}};
    // The exact texts are left open; the calls must only not come back empty, from year 1 to year
    // 9999.
    for (const auto& d : dates) {
        EXPECT_FALSE(JapaneseEraOf(d.year, d.month, d.day).name.empty()) << d.year;
        EXPECT_FALSE(FormatDatePattern("g gg ee", EncodeDateTime(d).value()).empty()) << d.year;
    }
}

TEST(DatePattern, EraInitialsTurnIntoLetters)
{
    // Each of the four initials is replaced at its first occurrence only, so "平成平成" gives "H成平成".
    // 令 has no letter and stays.
    const PatternCase cases[] = {
        {"明大昭平", "MTSH"}, {"平成平成", "H成平成"}, {"令和", "令和"}, {"大正の明治", "T正のM治"}, {"", ""},
        {"abc", "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceEraInitials(c.pattern), c.text) << c.pattern;
    }
}

TEST(DatePattern, MtshFormKeepsOtherEraInitialsAndReachesTheSeparator)
{
    DateFormatOptions form3 = yearForm(3);
    // 2020 is 令和2, so the text is 令, 02, 05, 01 and the mark, with no letter to put in place of 令.
    EXPECT_EQ(FormatUserDate(BuildUserDateFormat(form3), 3, at(2020, 5, 1)), "令020501-");

    // Item 3 works on the finished text and not just on the era: with the year off, the 平 that
    // came from the mark turns into H.
    form3.ckboxYear = false;
    form3.EditMark = "平";
    EXPECT_EQ(FormatUserDate(BuildUserDateFormat(form3), 3, kSample), "0131H");
    // Other year forms leave the separator alone.
    EXPECT_EQ(FormatUserDate(BuildUserDateFormat(form3), 4, kSample), "0131平");
}

} // namespace
} // namespace zenkaru
