#include "storage/RecordCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zenkaru {
namespace {

struct Conversion
{
    const char* utf8;
    const char* cp932;
};

TEST(RecordCodec, ConvertsBothWaysByCodePage932)
{
    const Conversion cases[] = {
        {"", ""},
        {"abc.txt", "abc.txt"},
        {"旅行_", "\x97\xB7\x8D\x73\x5F"},
        {"ｶﾀｶﾅ", "\xB6\xC0\xB6\xC5"},
        {"予定表", "\x97\x5C\x92\xE8\x95\x5C"}, // trail bytes that look like "\"
        {"～①髙", "\x81\x60\x87\x40\xFB\xFC"},  // Windows' own mappings and extensions
        {"\\~", "\\~"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932) << c.utf8;
        EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
    }
}

TEST(RecordCodec, CharactersOutsideCodePage932BecomeQuestionMarks)
{
    EXPECT_EQ(Utf8ToCp932("a한b"), "a?b");
    EXPECT_EQ(Utf8ToCp932("x😀y"), "x?y");
    EXPECT_EQ(Utf8ToCp932("é"), "?");
    // Broken UTF-8 is a character that can't be held either.
    EXPECT_EQ(Utf8ToCp932("a\xFF"
                          "b"),
              "a?b");
    // Where Windows has a best fit, it is taken.
    EXPECT_EQ(Utf8ToCp932("¥〜"), "\\\x81\x60");
}

struct Cut
{
    const char* utf8;
    std::size_t capacity;
    const char* cp932;
};

TEST(RecordCodec, CutsAtTheLastWholeCharacterThatFits)
{
    const Cut cases[] = {
        {"abcdef", 4, "abcd"},
        {"aあい", 4, "a\x82\xA0"}, // "い" would need bytes 3 and 4
        {"aあい", 5, "a\x82\xA0\x82\xA2"},
        {"表表", 3, "\x95\x5C"}, // a trail byte of 0x5C is no character of its own
        {"ｶﾀあ", 3, "\xB6\xC0"},
        {"あ", 1, ""},
        {"abc", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToCp932(c.utf8, c.capacity), c.cp932) << c.utf8 << " in " << c.capacity;
    }
}

TEST(RecordCodec, DamagedCodePage932DecodesWithoutCrashing)
{
    EXPECT_EQ(Cp932ToUtf8("a\x80"
                          "b"),
              "a\uFFFD"
              "b");
    EXPECT_EQ(Cp932ToUtf8("\x81\x20"), "\uFFFD ");
    EXPECT_EQ(Cp932ToUtf8("\xFD\xFE\xFF"), "\uFFFD\uFFFD\uFFFD");
    // A byte-wise cut leaves a lead byte without its trail byte at the end: it is dropped.
    EXPECT_EQ(Cp932ToUtf8("a\x82\xA0\x82"), "aあ");
    EXPECT_EQ(Cp932ToUtf8("\x95"), "");
    // Zero bytes within the length are text like any other.
    EXPECT_EQ(Cp932ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(RecordCodec, IntegersAreLittleEndian)
{
    std::array<std::uint8_t, 8> record{};
    PutInt32(record, 1, 2009);
    PutInt32(record, 4, -2);
    EXPECT_EQ(record, (std::array<std::uint8_t, 8>{0x00, 0xD9, 0x07, 0x00, 0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(GetInt32(record, 4), -2);
    EXPECT_EQ(GetInt32(record, 1), static_cast<std::int32_t>(0xFE0007D9));
}

TEST(RecordCodec, AnyNonZeroFlagIsOnAndOnIsWrittenAsOne)
{
    std::array<std::uint8_t, 4> record{0, 1, 2, 255};
    EXPECT_FALSE(GetFlag(record, 0));
    EXPECT_TRUE(GetFlag(record, 1));
    EXPECT_TRUE(GetFlag(record, 2));
    EXPECT_TRUE(GetFlag(record, 3));
    PutFlag(record, 3, true);
    PutFlag(record, 1, false);
    EXPECT_EQ(record, (std::array<std::uint8_t, 4>{0, 0, 2, 1}));
}

TEST(RecordCodec, TextFieldsStayInsideTheirBytes)
{
    // Capacity 3 at offset 0, the next field from offset 4.
    const std::vector<std::uint8_t> record{0xFF, 'a', 'b', 'c', 0x02, 'x', 'y'};
    EXPECT_EQ(GetText(record, 0, 3), "abc");
    EXPECT_EQ(GetText(record, 4, 2), "xy");
    // A field running past the end of a record takes only what lies inside it.
    EXPECT_EQ(GetText(record, 4, 10), "xy");
    EXPECT_EQ(GetText(record, 6, 10), "");
    EXPECT_EQ(GetText(record, 7, 10), "");
    EXPECT_EQ(GetInt32(record, 4), 0);
}

TEST(RecordCodec, PutTextWritesTheLengthAndTheCutText)
{
    std::vector<std::uint8_t> record(6, 0xEE);
    PutText(record, 1, 4, "aあい");
    EXPECT_EQ(record, (std::vector<std::uint8_t>{0xEE, 3, 'a', 0x82, 0xA0, 0xEE}));
    // A field that doesn't fit the record is not written at all.
    PutText(record, 3, 4, "zz");
    EXPECT_EQ(record, (std::vector<std::uint8_t>{0xEE, 3, 'a', 0x82, 0xA0, 0xEE}));
}

} // namespace
} // namespace zenkaru
