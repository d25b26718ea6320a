/*
 * Checks the text made from sequence numbers, in decimal digits and in letters that count in base
 * 26 with A as zero. Tables give value, width and expected text, mostly at the edges of the width
 * and of the integer types. The Write forms put their text into a buffer that the caller owns and
 * may use again.
 */
#include "engine/SequenceNumber.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace zenkaru {
namespace {

struct NumberCase
{
    std::int32_t value;
    int digits;
    const char* text;
};

// A width above 6 is not cut down to 6 but gives no padding, the same as 0 or a negative one: 5
// with width 7 is "5". Padding never shortens, so 123 with width 2 stays whole.
TEST(FormatNumber, PadsOnlyNonNegativeValuesToTwoToSixDigits)
{
    const NumberCase cases[] = {
        {5, 3, "005"},
        {0, 3, "000"},
        {42, 6, "000042"},
        {99, 2, "99"},
        {123, 2, "123"},
        {10000, 4, "10000"},
        {7, 1, "7"},
        {-5, 3, "-5"},
        {0, 1, "0"},
        {0, 6, "000000"},
        {100000, 6, "100000"},
        {1000000, 6, "1000000"},
        {5, 0, "5"},
        {5, -3, "5"},
        {5, 7, "5"},
        {5, 100, "5"},
        {std::numeric_limits<std::int32_t>::max(), 6, "2147483647"},
        {std::numeric_limits<std::int32_t>::min(), 6, "-2147483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.digits), c.text) << c.value << " with " << c.digits << " digits";
    }
}

struct AlphaCase
{
    std::int32_t value;
    int digits;
    bool lowerCase;
    const char* text;
};

// 30 is 1 * 26 + 4, hence "be". 675 is the last value of two letters, and 676, 26 squared, needs a
// third: "BAA".
TEST(FormatAlphaNumber, CountsWithAAsZeroAndPadsWithA)
{
    const AlphaCase cases[] = {
        {0, 3, false, "AAA"},     {1, 3, false, "AAB"},      {25, 3, false, "AAZ"},   {26, 3, false, "ABA"},
        {675, 2, false, "ZZ"},    {676, 2, false, "BAA"},    {0, 1, false, "A"},      {30, 2, true, "be"},
        {17575, 3, false, "ZZZ"}, {17576, 3, false, "BAAA"}, {0, 6, false, "AAAAAA"}, {25, 2, false, "AZ"},
        {26, 2, false, "BA"},     {1, 1, false, "B"},        {27, 1, false, "BB"},    {308915775, 6, false, "ZZZZZZ"},
        {0, 4, true, "aaaa"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatAlphaNumber(c.value, c.digits, c.lowerCase), c.text)
            << c.value << " with " << c.digits << " digits";
    }
}

// Letters above the sixth are dropped, so values repeat after 26^6. The largest value leaves
// 293988991 after six rounds, which is "ytisyx". A width of 9 pads to six here, unlike in
// FormatNumber.
TEST(FormatAlphaNumber, NeverWritesMoreThanSixLetters)
{
    const AlphaCase cases[] = {
        {308915776, 1, false, "AAAAAA"}, // 26^6 would need a seventh letter B
        {308915777, 3, false, "AAAAAB"},
        {std::numeric_limits<std::int32_t>::max(), 6, true, "ytisyx"},
        {5, 9, false, "AAAAAF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatAlphaNumber(c.value, c.digits, c.lowerCase), c.text)
            << c.value << " with " << c.digits << " digits";
    }
}

TEST(FormatAlphaNumber, NegativeValueIsSignAndMagnitudeUnpadded)
{
    EXPECT_EQ(FormatAlphaNumber(-1, 3, false), "-B");
    EXPECT_EQ(FormatAlphaNumber(-26, 3, true), "-ba");
    // The magnitude of the smallest value does not fit its own type, so plain negation would
    // overflow. The sign and six letters make 7.
    EXPECT_EQ(FormatAlphaNumber(std::numeric_limits<std::int32_t>::min(), 3, false).size(), 7u);
}

TEST(WriteNumber, SixtyFourBitValuesNeitherOverflowNorOverrunTheBuffer)
{
    NumberText buffer;
    EXPECT_EQ(WriteNumber(buffer, std::numeric_limits<std::int64_t>::min(), 6), "-9223372036854775808");
    EXPECT_EQ(WriteNumber(buffer, std::numeric_limits<std::int64_t>::max(), 6), "9223372036854775807");
    EXPECT_EQ(WriteAlphaNumber(buffer, std::numeric_limits<std::int64_t>::min(), 6, false).size(), 7u);
    // A short number after long ones in the same buffer: nothing of the earlier text may remain.
    EXPECT_EQ(WriteNumber(buffer, 12, 6), "000012");
}

} // namespace
} // namespace zenkaru
