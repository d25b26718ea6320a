/*
 * Pins down the 688-byte binary record that holds the conversion settings, comparing saved files
 * and loaded structs with images built offset by offset. ReadWriteFormatFile saves with mode 1 and
 * loads with mode 0; ConversionSettingsBytes and LoadConversionSettings do the same conversion in
 * memory. Texts are UTF-8 in the struct and Shift_JIS behind a length byte in the record.
 * DefaultBytes() and EveryFieldChangedBytes() pair with the default struct and
 * EveryFieldChanged(), so a new or moved field has to be changed in both halves of a pair. A load
 * that returns false may still have changed the settings.
 */
#include "storage/FormatFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/Faults.h"
#include "support/Files.h"
#include "support/TempFolder.h"
#include "ByteImage.h"

namespace zenkaru {
namespace {

using test::ByteImage;
using test::readFileBytes;
using test::TempFolder;
using test::writeFile;

// Lists just the fields whose default isn't zero or empty; the rest of the image stays zero. A
// text takes its length byte plus a fixed capacity: the one at 0x007 ends before 0x01C, which is
// 21 bytes, or 1 + 20 characters of one byte.
std::vector<std::uint8_t> DefaultBytes()
{
    return ByteImage(688)
        .Int32(0x000, 0)
        .Byte(0x004, 1)
        .Text(0x007, "*")
        .Text(0x081, "0")
        .Text(0x08C, "3")
        .Text(0x097, "1")
        .Text(0x1DD, "-")
        .Text(0x242, "0")
        .Text(0x24D, "2")
        .Text(0x258, "3")
        .Int32(0x278, 2009)
        .Int32(0x27C, 1)
        .Int32(0x280, 1)
        .Int32(0x294, 2009)
        .Int32(0x298, 1)
        .Int32(0x29C, 1)
        .Bytes();
}

// Each value differs from its default, so a field that is left out of saving or loading shows up
// in a comparison. Half-width and full-width kana are both used because they take one and two
// bytes in the record.
ConversionSettings EveryFieldChanged()
{
    ConversionSettings s;
    s.rdgpMode = 4;
    s.ckboxDelete = false;
    s.ckboxFolder = true;
    s.ckboxDspFld = true;
    s.cbboxExt = "jpg";
    s.cbboxFName = "旅行_";
    s.editSNo = "10000";
    s.editKeta = "6";
    s.editCup = "100";
    s.cbboxBName = "_写真";
    s.cbboxNewExt = "jpeg";
    s.cbboxOldStr = "ｶﾀｶﾅ";
    s.cbboxNewStr = "カタカナ";
    s.ckboxSubNo = true;
    s.cbboxSubMark = "・";
    s.editSubSNo = "7";
    s.editSubKeta = "4";
    s.editSubNum = "12";
    s.rdgpOldName = 6;
    s.rdgpABCRenban = 1;
    s.rdgpABCEdaban = 2;
    s.rdgpName = 3;
    s.rdgpExt = 2;
    s.ckboxCTime = true;
    s.editCYear = 2024;
    s.editCMonth = 2;
    s.editCDay = 29;
    s.editCHour = 23;
    s.editCMin = 59;
    s.editCSec = 58;
    s.ckboxCNowTime = true;
    s.ckboxCZero = true;
    s.ckboxUTime = true;
    s.editUYear = 3000;
    s.editUMonth = 12;
    s.editUDay = 31;
    s.editUHour = 1;
    s.editUMin = 2;
    s.editUSec = 3;
    s.ckboxUNowTime = true;
    s.ckboxUZero = true;
    return s;
}

// Offsets skip the padding that puts the 32-bit numbers on multiples of four: the text at 0x258
// takes 11 bytes and ends at 0x262, yet the next number is at 0x264. The three creation flags at
// 0x290 to 0x292 are likewise followed by one unused byte before 0x294.
std::vector<std::uint8_t> EveryFieldChangedBytes()
{
    return ByteImage(688)
        .Int32(0x000, 4)
        .Byte(0x004, 0)
        .Byte(0x005, 1)
        .Byte(0x006, 1)
        .Text(0x007, "jpg")
        .Text(0x01C, "\x97\xB7\x8D\x73\x5F")
        .Text(0x081, "10000")
        .Text(0x08C, "6")
        .Text(0x097, "100")
        .Text(0x0A2, "\x5F\x8E\xCA\x90\x5E")
        .Text(0x107, "jpeg")
        .Text(0x112, "\xB6\xC0\xB6\xC5")
        .Text(0x177, "\x83\x4A\x83\x5E\x83\x4A\x83\x69")
        .Byte(0x1DC, 1)
        .Text(0x1DD, "\x81\x45")
        .Text(0x242, "7")
        .Text(0x24D, "4")
        .Text(0x258, "12")
        .Int32(0x264, 6)
        .Int32(0x268, 1)
        .Int32(0x26C, 2)
        .Int32(0x270, 3)
        .Int32(0x274, 2)
        .Int32(0x278, 2024)
        .Int32(0x27C, 2)
        .Int32(0x280, 29)
        .Int32(0x284, 23)
        .Int32(0x288, 59)
        .Int32(0x28C, 58)
        .Byte(0x290, 1)
        .Byte(0x291, 1)
        .Byte(0x292, 1)
        .Int32(0x294, 3000)
        .Int32(0x298, 12)
        .Int32(0x29C, 31)
        .Int32(0x2A0, 1)
        .Int32(0x2A4, 2)
        .Int32(0x2A8, 3)
        .Byte(0x2AC, 1)
        .Byte(0x2AD, 1)
        .Byte(0x2AE, 1)
        .Bytes();
}

struct Golden
{
    const char* name;
    ConversionSettings settings;
    std::vector<std::uint8_t> bytes;
};

TEST(FormatFile, SavesAndLoadsTheRecordByteForByte)
{
    const Golden cases[] = {
        {"defaults", ConversionSettings{}, DefaultBytes()},
        {"every field changed", EveryFieldChanged(), EveryFieldChangedBytes()},
    };
    TempFolder dir;
    for (const auto& c : cases) {
        const std::string path = dir / "saved.fmt";
        ConversionSettings settings = c.settings;
        ASSERT_TRUE(ReadWriteFormatFile(path, 1, settings)) << c.name;
        EXPECT_EQ(readFileBytes(path), c.bytes) << c.name;

        const std::string written = dir / "written.fmt";
        writeFile(written, c.bytes);
        // The start has to differ from both expected results, or a load that does nothing would
        // pass. For the changed case only rdgpMode tells them apart, 1 here against 4 in the file.
        ConversionSettings loaded = EveryFieldChanged();
        loaded.rdgpMode = 1;
        EXPECT_TRUE(ReadWriteFormatFile(written, 0, loaded)) << c.name;
        EXPECT_EQ(loaded, c.settings) << c.name;
    }
}

TEST(FormatFile, MissingEmptyAndShortFilesLeaveTheDefaultsWhereTheyHadNoBytes)
{
    TempFolder dir;
    // Refilled before the next load as well, so that the defaults seen afterwards come from that
    // load and not from the one before.
    ConversionSettings settings = EveryFieldChanged();
    EXPECT_FALSE(ReadWriteFormatFile(dir / "missing.fmt", 0, settings));
    EXPECT_EQ(settings, ConversionSettings{});

    writeFile(dir / "empty.fmt", "");
    settings = EveryFieldChanged();
    EXPECT_FALSE(ReadWriteFormatFile(dir / "empty.fmt", 0, settings));
    EXPECT_EQ(settings, ConversionSettings{});

    // 0x278 bytes: everything up to the creation year.
    std::vector<std::uint8_t> bytes = EveryFieldChangedBytes();
    // The cut drops the creation flags too, since they are stored at 0x290, behind the date
    // numbers. The load returns false but keeps what the file did hold, so only the fields from
    // 0x278 on fall back to defaults.
    bytes.resize(0x278);
    writeFile(dir / "short.fmt", bytes);
    EXPECT_FALSE(ReadWriteFormatFile(dir / "short.fmt", 0, settings));
    ConversionSettings expected = EveryFieldChanged();
    expected.editCYear = 2009;
    expected.editCMonth = 1;
    expected.editCDay = 1;
    expected.editCHour = expected.editCMin = expected.editCSec = 0;
    expected.ckboxCTime = expected.ckboxCNowTime = expected.ckboxCZero = false;
    expected.editUYear = 2009;
    expected.editUMonth = 1;
    expected.editUDay = 1;
    expected.editUHour = expected.editUMin = expected.editUSec = 0;
    expected.ckboxUTime = expected.ckboxUNowTime = expected.ckboxUZero = false;
    EXPECT_EQ(settings, expected);

    // A cut through a text keeps the file's length byte over the defaults' zero bytes.
    bytes = EveryFieldChangedBytes();
    // Three bytes of the field survive: the length byte 5 and the two bytes of 旅. The other three
    // characters come from the zero bytes beneath, giving 3 UTF-8 bytes plus 3 NULs, hence the
    // explicit length 6 in the expected string.
    bytes.resize(0x01C + 3);
    EXPECT_FALSE(LoadConversionSettings(bytes, settings));
    EXPECT_EQ(settings.cbboxExt, "jpg");
    EXPECT_EQ(settings.cbboxFName, std::string("旅\0\0\0", 6));
    EXPECT_EQ(settings.editSNo, "0");
}

TEST(FormatFile, LongerFileLoadsItsFirstRecordAndCountsAsLoaded)
{
    TempFolder dir;
    std::vector<std::uint8_t> bytes = EveryFieldChangedBytes();
    // Filler other than zero would show up in the settings if the load read past byte 688.
    bytes.insert(bytes.end(), 100, 0xAB);
    writeFile(dir / "long.fmt", bytes);
    ConversionSettings settings;
    EXPECT_TRUE(ReadWriteFormatFile(dir / "long.fmt", 0, settings));
    EXPECT_EQ(settings, EveryFieldChanged());
}

TEST(FormatFile, AnyNonZeroFlagLoadsOnAndSavesAsOne)
{
    ByteImage image(688);
    // The values include 0x80 and 255, which are negative as signed bytes, and 2, which has its
    // lowest bit clear; a test for 1, for a positive value or for that bit would miss some of
    // them.
    image.Byte(0x004, 2).Byte(0x005, 255).Byte(0x006, 0x80).Byte(0x1DC, 2).Byte(0x290, 255).Byte(0x2AE, 7);
    ConversionSettings settings;
    ASSERT_TRUE(LoadConversionSettings(image.Bytes(), settings));
    EXPECT_TRUE(settings.ckboxDelete);
    EXPECT_TRUE(settings.ckboxFolder);
    EXPECT_TRUE(settings.ckboxDspFld);
    EXPECT_TRUE(settings.ckboxSubNo);
    EXPECT_TRUE(settings.ckboxCTime);
    EXPECT_TRUE(settings.ckboxUZero);
    EXPECT_FALSE(settings.ckboxUTime);

    const auto saved = ConversionSettingsBytes(settings);
    for (const std::size_t offset : {0x004, 0x005, 0x006, 0x1DC, 0x290, 0x2AE}) {
        EXPECT_EQ(saved[offset], 1) << offset;
    }
}

// One stored number and what it should become. The member pointer lets a single loop check
// different fields of the settings.
struct ChosenItem
{
    std::size_t offset;
    int ConversionSettings::*field;
    std::int32_t stored;
    int loaded;
};

TEST(FormatFile, ChosenItemsOutsideTheirGroupAreBroughtIntoRange)
{
    using S = ConversionSettings;
    // The lower bound is -1 for the groups tried below it, and -1 itself is kept. The upper bound
    // belongs to the group: a stored 6 stays 6 for rdgpOldName but becomes 5 for rdgpMode, 3 for
    // rdgpName and 2 for rdgpABCRenban.
    const ChosenItem cases[] = {
        {0x000, &S::rdgpMode, -5, -1},      {0x000, &S::rdgpMode, -1, -1},       {0x000, &S::rdgpMode, 5, 5},
        {0x000, &S::rdgpMode, 6, 5},        {0x000, &S::rdgpMode, 99, 5},        {0x264, &S::rdgpOldName, 6, 6},
        {0x264, &S::rdgpOldName, 99, 6},    {0x264, &S::rdgpOldName, -5, -1},    {0x268, &S::rdgpABCRenban, 6, 2},
        {0x268, &S::rdgpABCRenban, -1, -1}, {0x26C, &S::rdgpABCEdaban, 99, 2},   {0x270, &S::rdgpName, 6, 3},
        {0x274, &S::rdgpExt, 99, 3},        {0x274, &S::rdgpExt, INT32_MIN, -1}, {0x270, &S::rdgpName, INT32_MAX, 3},
    };
    for (const auto& c : cases) {
        const auto bytes = ByteImage(DefaultBytes()).Int32(c.offset, c.stored).Bytes();
        ConversionSettings settings;
        // A number out of range is corrected silently: the load still counts as complete and
        // returns true.
        ASSERT_TRUE(LoadConversionSettings(bytes, settings));
        EXPECT_EQ(settings.*c.field, c.loaded) << "offset " << c.offset << " stored " << c.stored;
    }
}

TEST(FormatFile, TextsAreCutToTheirCapacityAtAWholeCharacter)
{
    ConversionSettings settings;
    settings.cbboxFName = "a";
    for (int i = 0; i < 75; ++i) {
        settings.cbboxFName += "あ"; // 151 bytes; a byte-wise cut would split the 50th "あ"
    }
    settings.cbboxBName = std::string(150, 'b');
    settings.cbboxExt = "abcdefghijklmnopqrstu";
    // Each 表 is stored as 0x95 0x5C, and the second byte is also the ASCII backslash. Cutting and
    // decoding must treat the pair as one character; five pairs fill the 10 bytes exactly.
    settings.editSNo = "表表表表表表"; // 12 bytes into 10
    settings.cbboxNewExt = "12345678901";

    const auto bytes = ConversionSettingsBytes(settings);
    std::string expectedFName = "a";
    // 49 characters of two bytes plus the "a" make 99 bytes. A 50th would need 101, so the last
    // byte of the 100-byte capacity stays unused and the length byte says 99.
    for (int i = 0; i < 49; ++i) {
        expectedFName += "\x82\xA0";
    }
    const auto expected = ByteImage(688)
                              .Int32(0x000, 0)
                              .Byte(0x004, 1)
                              .Text(0x007, "abcdefghijklmnopqrst")
                              .Text(0x01C, expectedFName)
                              .Text(0x081, "\x95\x5C\x95\x5C\x95\x5C\x95\x5C\x95\x5C")
                              .Text(0x08C, "3")
                              .Text(0x097, "1")
                              .Text(0x0A2, std::string(100, 'b'))
                              .Text(0x107, "1234567890")
                              .Text(0x1DD, "-")
                              .Text(0x242, "0")
                              .Text(0x24D, "2")
                              .Text(0x258, "3")
                              .Int32(0x278, 2009)
                              .Int32(0x27C, 1)
                              .Int32(0x280, 1)
                              .Int32(0x294, 2009)
                              .Int32(0x298, 1)
                              .Int32(0x29C, 1)
                              .Bytes();
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected);
    EXPECT_EQ(bytes[0x01C], 99);

    // Loading the cut record shows that the shortened texts are still whole characters when they
    // are turned back into UTF-8.
    ConversionSettings loaded;
    ASSERT_TRUE(LoadConversionSettings(bytes, loaded));
    std::string fname = "a";
    for (int i = 0; i < 49; ++i) {
        fname += "あ";
    }
    EXPECT_EQ(loaded.cbboxFName, fname);
    EXPECT_EQ(loaded.cbboxBName, std::string(100, 'b'));
    EXPECT_EQ(loaded.cbboxExt, "abcdefghijklmnopqrst");
    EXPECT_EQ(loaded.editSNo, "表表表表表");
    EXPECT_EQ(loaded.cbboxNewExt, "1234567890");
}

TEST(FormatFile, UnmappableCharactersAreSavedAsQuestionMarks)
{
    ConversionSettings settings;
    // Both middle characters are missing from Shift_JIS. Each becomes a single question mark
    // however many UTF-8 bytes it had, three for 한 and four for 😀, so the stored length is 4.
    settings.cbboxFName = "a한😀b";
    const auto bytes = ConversionSettingsBytes(settings);
    EXPECT_EQ(bytes[0x01C], 4);
    EXPECT_EQ(std::string(bytes.begin() + 0x01D, bytes.begin() + 0x021), "a??b");
}

TEST(FormatFile, LengthByteAboveTheCapacityTakesOnlyTheField)
{
    // Byte() comes after Text() at the same offset and overwrites only the length. The claimed
    // lengths are 255 for a capacity of 20 and 11 for a capacity of 10; the fields right behind
    // them show whether the load ran on into its neighbours.
    const auto bytes = ByteImage(688)
                           .Text(0x007, std::string(20, 'e'))
                           .Byte(0x007, 255)
                           .Text(0x01C, "next")
                           .Text(0x081, "1234567890")
                           .Byte(0x081, 11)
                           .Text(0x08C, "4")
                           .Bytes();
    ConversionSettings settings;
    ASSERT_TRUE(LoadConversionSettings(bytes, settings));
    EXPECT_EQ(settings.cbboxExt, std::string(20, 'e'));
    EXPECT_EQ(settings.cbboxFName, "next");
    EXPECT_EQ(settings.editSNo, "1234567890");
    EXPECT_EQ(settings.editKeta, "4");
}

TEST(FormatFile, SaveReplacesALongerFile)
{
    TempFolder dir;
    const std::string path = dir / "Zenkaru.fmt";
    // Longer than a record on purpose: writing 688 bytes over the front without shortening the
    // file would leave 0xCC bytes at the end.
    writeFile(path, std::vector<std::uint8_t>(5000, 0xCC));
    ConversionSettings settings;
    ASSERT_TRUE(ReadWriteFormatFile(path, 1, settings));
    EXPECT_EQ(readFileBytes(path), DefaultBytes());
    EXPECT_EQ(dir.names(), std::vector<std::string>{"Zenkaru.fmt"});
}

TEST(FormatFile, FailedSaveReturnsFalseAndLeavesTheOldFileAsItWas)
{
    TempFolder dir;
    ConversionSettings settings = EveryFieldChanged();
    // A missing parent folder is not created by the save, which the empty listing below confirms.
    EXPECT_FALSE(ReadWriteFormatFile(dir / "no such folder/a.fmt", 1, settings));
    EXPECT_FALSE(ReadWriteFormatFile("", 1, settings));
    EXPECT_TRUE(dir.names().empty());

    // A folder where the file should be can't be replaced.
    std::filesystem::create_directory(dir / "taken.fmt");
    EXPECT_FALSE(ReadWriteFormatFile(dir / "taken.fmt", 1, settings));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.fmt"));

    // The disk fills up half-way through the record.
    const std::string path = dir / "good.fmt";
    // The old file holds the defaults while the settings to save are all changed, so even a partly
    // written record would be noticed.
    writeFile(path, DefaultBytes());
    bool result = true;
    {
        // The record needs 688 bytes and only 100 fit. The braces end the limit before the files
        // are compared.
        const test::FileSizeLimit limit(100);
        ASSERT_TRUE(limit.set());
        result = ReadWriteFormatFile(path, 1, settings);
    }
    EXPECT_FALSE(result);
    EXPECT_EQ(readFileBytes(path), DefaultBytes());
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"good.fmt", "taken.fmt"}));
}

TEST(FormatFile, UnknownModeDoesNothing)
{
    TempFolder dir;
    // Changed settings show that the mode is checked before anything else happens: a load, even of
    // a missing file, would have reset them to the defaults.
    ConversionSettings settings = EveryFieldChanged();
    EXPECT_FALSE(ReadWriteFormatFile(dir / "a.fmt", 2, settings));
    EXPECT_EQ(settings, EveryFieldChanged());
    EXPECT_TRUE(dir.names().empty());
}

} // namespace
} // namespace zenkaru
