/*
 * Checks the conversions between calendar fields, the DateTime number and its text. The number
 * counts days from 1899/12/30, with the time of day as a fraction. The cases cover round trips,
 * known numbers, rounding, impossible dates and the text forms the parser takes.
 */
#include "types/DateTime.h"

#include <gtest/gtest.h>

namespace zenkaru {
namespace {

struct TextCase
{
    DateTimeFields fields;
    const char* text;
};

TEST(DateTime, FieldsRoundTripThroughValueAndText)
{
    const TextCase cases[] = {
        {{1899, 12, 30, 0, 0, 0, 0}, "1899/12/30 00:00:00"},   {{2009, 1, 1, 0, 0, 0, 0}, "2009/01/01 00:00:00"},
        {{2009, 1, 31, 10, 20, 30, 0}, "2009/01/31 10:20:30"}, {{2000, 2, 29, 23, 59, 59, 0}, "2000/02/29 23:59:59"},
        {{1899, 12, 29, 6, 0, 0, 0}, "1899/12/29 06:00:00"},   {{1601, 1, 1, 0, 0, 1, 0}, "1601/01/01 00:00:01"},
        {{3000, 12, 31, 12, 0, 0, 0}, "3000/12/31 12:00:00"},
    };
    for (const auto& c : cases) {
        const auto value = EncodeDateTime(c.fields);
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(DecodeDateTime(*value), c.fields) << c.text;
        EXPECT_EQ(FormatDateTimeText(*value), c.text);
        // Compared exactly: parsing the text must give the same number as encoding the fields.
        EXPECT_EQ(ParseDateTimeText(c.text), value) << c.text;
    }
}

TEST(DateTime, KnownValues)
{
    EXPECT_EQ(EncodeDateTime(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDateTime(1900, 1, 1), 2.0);
    // The fraction counts forward from midnight even when the day is negative: 1899/12/29 is day
    // -1 and 06:00 a quarter of a day, which gives -1.25 and not -0.75.
    EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6), -1.25);
    EXPECT_DOUBLE_EQ(*EncodeDateTime(2009, 1, 1, 12), 39814.5);
    EXPECT_EQ(FormatDateTimeText(0.0), "1899/12/30 00:00:00");
}

TEST(DateTime, MillisecondsSurviveAndRoundingCarriesIntoTheNextDay)
{
    const auto value = EncodeDateTime(2023, 6, 15, 8, 9, 10, 123);
    ASSERT_TRUE(value);
    EXPECT_EQ(DecodeDateTime(*value).millisecond, 123);
    // The sum is about 0.0009 ms short of midnight, so rounding to whole milliseconds reaches
    // 24:00, which has to become 00:00 of the next date.
    const DateTimeFields nextDay = DecodeDateTime(*EncodeDateTime(2023, 6, 15) + 0.99999999999);
    EXPECT_EQ(nextDay, (DateTimeFields{2023, 6, 16, 0, 0, 0, 0}));
}

TEST(DateTime, ImpossibleDatesAreRefused)
{
    // Each row goes one step outside the range of a single field, such as day 29 in the February
    // of a common year, or hour 24.
    const DateTimeFields bad[] = {
        {2009, 2, 29, 0, 0, 0, 0}, {2009, 4, 31, 0, 0, 0, 0}, {2009, 13, 1, 0, 0, 0, 0}, {2009, 1, 0, 0, 0, 0, 0},
        {2009, 1, 1, 24, 0, 0, 0}, {2009, 1, 1, 0, 60, 0, 0}, {2009, 1, 1, 0, 0, 60, 0}, {0, 1, 1, 0, 0, 0, 0},
    };
    for (const auto& f : bad) {
        EXPECT_FALSE(EncodeDateTime(f)) << f.year << "/" << f.month << "/" << f.day << " " << f.hour;
    }
}

TEST(DateTime, ParseAcceptsShortFormsAndRefusesOthers)
{
    EXPECT_EQ(ParseDateTimeText("2009/1/2"), EncodeDateTime(2009, 1, 2));
    EXPECT_EQ(ParseDateTimeText("2009/1/2 3:4"), EncodeDateTime(2009, 1, 2, 3, 4));
    EXPECT_EQ(ParseDateTimeText("2009/01/02 03:04:05"), EncodeDateTime(2009, 1, 2, 3, 4, 5));
    // Among these are a trailing space, an hour without minutes and a five-digit year, so the
    // whole text has to match a form.
    for (const char* text : {"", "2009", "2009/01/02 ", "2009/01/02 03", "2009-01-02", "2009/02/30 00:00:00",
                             "2009/01/02 03:04:05x", "abc", "20090/01/02"}) {
        EXPECT_FALSE(ParseDateTimeText(text)) << text;
    }
}

} // namespace
} // namespace zenkaru
