/*
 * Fixes where characters begin and how long the first one is, in UTF-8 text that may be
 * ill-formed.
 */
#include "locale/Utf8.h"

#include <cstddef>
#include <string>

#include <gtest/gtest.h>

namespace zenkaru {
namespace {

TEST(Utf8, CharacterBoundariesCountIllFormedBytesOneByOne)
{
    struct Case
    {
        std::string text;
        // May lie beyond the text: 9 in a text of 3 bytes still counts as a boundary.
        std::size_t pos;
        bool boundary;
    };
    const Case cases[] = {
        {"a写b", 0, true},      {"a写b", 1, true},
        {"a写b", 2, false},     {"a写b", 3, false},
        {"a写b", 4, true},      {"a写b", 5, true},
        {"写", 9, true},        {"\x80\x80", 1, true},
        {"a\xe5\x86", 2, true}, {"\xf0\x9f\x98\x80", 3, false},
        {"\xc0\xaf", 1, true},  {"", 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsUtf8CharacterBoundary(c.text, c.pos), c.boundary) << c.text << " at " << c.pos;
    }
}

TEST(Utf8, FirstCharacterLength)
{
    EXPECT_EQ(Utf8FirstCharacterLength(""), 0u);
    EXPECT_EQ(Utf8FirstCharacterLength("ab"), 1u);
    EXPECT_EQ(Utf8FirstCharacterLength("令和"), 3u);
    EXPECT_EQ(Utf8FirstCharacterLength("\xf0\x9f\x98\x80!"), 4u);
    // Both bytes count as one character here, whereas the boundary test above finds a boundary
    // between the same two bytes.
    EXPECT_EQ(Utf8FirstCharacterLength("\xe5\x86"), 2u) << "a character cut short ends the text";
    // Stray continuation bytes are taken one at a time, not as a run.
    EXPECT_EQ(Utf8FirstCharacterLength("\x80\x80"), 1u);
}

} // namespace
} // namespace zenkaru
