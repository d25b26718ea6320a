/*
 * Pins three rules of the form: which controls a mode enables, which start-number texts are
 * corrected, and which characters may be typed there. The first is compared with a table indexed
 * by mode. CheckStartNumber returns nothing for a text that may stay, and otherwise a replacement
 * that must itself pass the check.
 */
#include "engine/FormRules.h"

#include <gtest/gtest.h>

namespace zenkaru {
namespace {

TEST(FormRules, EachModeEnablesItsControls)
{
    // cbboxFName, numbers, cbboxBName, cbboxNewExt, replacement, ckboxSubNo, rdgpOldName,
    // rdgpABCRenban, rdgpName, rdgpExt
    const ModeControls expected[] = {
        {true, true, true, false, false, true, true, true, false, true},
        {false, false, false, true, false, false, false, false, true, false},
        {true, true, true, true, false, true, true, true, false, false},
        {false, false, false, false, true, false, false, false, false, true},
        {true, false, true, false, false, false, false, false, false, true},
        {false, false, false, false, false, false, false, false, true, true},
    };
    for (int mode = 0; mode < 6; ++mode) {
        EXPECT_EQ(EnabledControlsForMode(mode), expected[mode]) << "mode " << mode;
    }
    // No mode chosen (a damaged file's -1) enables nothing.
    EXPECT_EQ(EnabledControlsForMode(-1), ModeControls{});
    EXPECT_EQ(EnabledControlsForMode(6), ModeControls{});
}

TEST(FormRules, StartNumberChecks)
{
    struct Case
    {
        const char* text;
        bool changes;
        // Compared only when changes is true; the other rows hold fillers here and in tooLarge.
        const char* fixed;
        bool tooLarge;
    };
    // 10000 is the largest number accepted, and "007" keeps its zeros. Digits beyond the limit,
    // even too many for 64 bits, become 10000 and set tooLarge. A sign, a letter, a full-width
    // digit or an empty text becomes 0 without it.
    const Case cases[] = {
        {"0", false, "", false},
        {"10000", false, "", false},
        {"007", false, "", false},
        {"", true, "0", false},
        {"10001", true, "10000", true},
        {"12345", true, "10000", true},
        {"99999999999999999999999", true, "10000", true},
        {"-1", true, "0", false},
        {"1a", true, "0", false},
        {"１", true, "0", false},
    };
    for (const Case& c : cases) {
        const std::optional<StartNumberFix> fix = CheckStartNumber(c.text);
        ASSERT_EQ(fix.has_value(), c.changes) << c.text;
        if (fix) {
            EXPECT_EQ(fix->text, c.fixed) << c.text;
            EXPECT_EQ(fix->tooLarge, c.tooLarge) << c.text;
            // The fixed text passes the rule: it is set once and stays.
            EXPECT_FALSE(CheckStartNumber(fix->text).has_value()) << c.text;
        }
    }
}

TEST(FormRules, StartNumberKeys)
{
    for (char32_t c = U'0'; c <= U'9'; ++c) {
        EXPECT_TRUE(IsStartNumberKey(c));
    }
    // 8 is the backspace character; without it typed digits could not be deleted.
    EXPECT_TRUE(IsStartNumberKey(8));
    for (const char32_t c : {U'-', U'+', U'a', U' ', U'.', U'１'}) {
        EXPECT_FALSE(IsStartNumberKey(c));
    }
}

} // namespace
} // namespace zenkaru
