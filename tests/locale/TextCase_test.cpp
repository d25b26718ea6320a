/*
 * Pins down how UTF-8 text is mapped to upper and lower case, on valid and on ill-formed input.
 * The calls that return a string and those that append to a buffer are held to the same rule:
 * valid text is mapped in full, ill-formed text comes out with its bytes unchanged. The append
 * calls also report by their result which of the two happened.
 */
#include "locale/TextCase.h"

#include <string>

#include <gtest/gtest.h>

#include "locale/Utf8.h"

namespace zenkaru {
namespace {

struct CaseCase
{
    const char* text;
    const char* upper;
    const char* lower;
};

TEST(TextCase, MapsEveryCasedScriptAndLeavesUncasedCharacters)
{
    const CaseCase cases[] = {
        {"", "", ""},
        {"Hello World 123_-.", "HELLO WORLD 123_-.", "hello world 123_-."},
        {"ａｂｃＸＹＺ", "ＡＢＣＸＹＺ", "ａｂｃｘｙｚ"}, // full width
        {"αβγ Δ", "ΑΒΓ Δ", "αβγ δ"},                      // Greek
        {"ΟΔΟΣ", "ΟΔΟΣ", "οδος"},                         // final sigma needs context
        {"Привет", "ПРИВЕТ", "привет"},                   // Cyrillic
        {"写真ファイル_ｶﾅ_２０２４", "写真ファイル_ｶﾅ_２０２４", "写真ファイル_ｶﾅ_２０２４"},
        {"写真_Img", "写真_IMG", "写真_img"},
        {"straße", "STRASSE", "straße"}, // full mapping may lengthen
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToUpperText(c.text), c.upper) << c.text;
        EXPECT_EQ(ToLowerText(c.text), c.lower) << c.text;
    }
}

TEST(TextCase, ResultLongerThanFirstGuessIsComplete)
{
    // U+0149 "ŉ" (2 bytes) upper-cases to "ʼN" (3 bytes).
    std::string text;
    std::string expected;
    // Forty repeats turn 80 bytes into 120, so a buffer sized by the input would run out before
    // the end.
    for (int i = 0; i < 40; ++i) {
        text += "ŉ";
        expected += "ʼN";
    }
    EXPECT_EQ(ToUpperText(text), expected);
}

TEST(TextCase, InvalidUtf8PassesThroughByteForByte)
{
    const std::string cases[] = {
        "abc\xff",          // byte that never occurs in UTF-8
        "IMG\x83\x74.JPG",  // Shift_JIS bytes
        "A\xe5\x86",        // 写 cut short
        "a\xc0\xaf",        // overlong "/"
        "x\xed\xa0\x80",    // surrogate
        "\xf4\x90\x80\x80", // above U+10FFFF
        "\x80start",        // stray continuation byte
    };
    for (const auto& text : cases) {
        EXPECT_FALSE(IsValidUtf8(text)) << text;
        EXPECT_EQ(ToUpperText(text), text);
        EXPECT_EQ(ToLowerText(text), text);
        // The text in front shows that a call returning false still appends the raw bytes: false
        // means unmapped, not that nothing was written.
        std::string out = "kept";
        EXPECT_FALSE(AppendUpperText(out, text));
        EXPECT_EQ(out, "kept" + text);
    }
    // The third byte completes the character that is cut short in the table, which makes the text
    // valid.
    EXPECT_TRUE(IsValidUtf8("A\xe5\x86\x99"));
}

TEST(TextCase, AppendKeepsWhatIsAlreadyInTheBuffer)
{
    std::string out = "前_";
    EXPECT_TRUE(AppendLowerText(out, "ÄBC"));
    EXPECT_TRUE(AppendUpperText(out, ".jpg"));
    EXPECT_EQ(out, "前_äbc.JPG");
}

} // namespace
} // namespace zenkaru
