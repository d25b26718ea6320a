/*
 * Runs a table of texts through ApplyStartNumberRule, which rewrites the string in place and
 * returns true when it had to cap the number.
 */
#include "engine/StartNumber.h"

#include <string>

#include <gtest/gtest.h>

namespace zenkaru {
namespace {

TEST(StartNumberRule, EmptyBecomesZeroAndAboveTenThousandBecomesTenThousand)
{
    struct Case
    {
        const char* text;
        const char* after;
        bool tooLarge;
    };
    // The value decides, not the length: "0010000" keeps its zeros, "00010001" is capped and "12a"
    // passes unchanged.
    const Case cases[] = {
        {"", "0", false},
        {"0", "0", false},
        {"10000", "10000", false},
        {"10001", "10000", true},
        {"12345", "10000", true},
        {"0010000", "0010000", false},
        {"999999999999", "10000", true},
        {"00010001", "10000", true},
        {"12a", "12a", false},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(ApplyStartNumberRule(text), c.tooLarge) << c.text;
        EXPECT_EQ(text, c.after) << c.text;
    }
}

} // namespace
} // namespace zenkaru
