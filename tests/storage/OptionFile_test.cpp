/*
 * Pins down the 332-byte record of program options: three flag-and-path pairs, two more flags, and
 * the date format with its pieces, year style and separator mark. ReadWriteOptionFile saves with
 * mode 1 and loads with mode 0, while OptionSettingsBytes and LoadOptionSettings convert in
 * memory. The golden images pair with the default struct and EveryFieldChanged(), and several
 * tests cut, lengthen or patch them to imitate other files. Missing bytes fall back to the
 * defaults, even where the load returns false.
 */
#include "storage/OptionFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/TempFolder.h"
#include "ByteImage.h"

namespace zenkaru {
namespace {

using test::ByteImage;
using test::readFileBytes;
using test::TempFolder;
using test::writeFile;

// Only year, month and day are on by default, next to the mark "-". The year style 0 is spelled
// out although the image is zero there already.
std::vector<std::uint8_t> DefaultBytes()
{
    return ByteImage(332).Byte(0x134, 1).Byte(0x135, 1).Byte(0x136, 1).Int32(0x13C, 0).Text(0x140, "-").Bytes();
}

OptionSettings EveryFieldChanged()
{
    OptionSettings o;
    o.ckboxSetFmtFile = true;
    o.editSetFmtFile = "/home/user/旅行.fmt";
    o.ckboxSetOldFolder = true;
    o.editSetOldFolder = "/home/user/写真";
    o.ckboxSetNewFolder = true;
    o.editSetNewFolder = "/mnt/予定表";
    o.ckboxSetWindow = true;
    o.ckboxHistory = true;
    o.dateFormat.ckboxYear = false;
    o.dateFormat.ckboxMonth = false;
    o.dateFormat.ckboxDay = false;
    o.dateFormat.ckboxUnitDate = true;
    o.dateFormat.ckboxHour = true;
    o.dateFormat.ckboxMin = true;
    o.dateFormat.ckboxSec = true;
    o.dateFormat.ckboxUnitTime = true;
    o.dateFormat.rdgpYearFmt = 5;
    o.dateFormat.EditMark = "＃";
    return o;
}

// A path takes 101 bytes, a length byte and up to 100 of Shift_JIS text, so the flag after the one
// at 0x001 is at 0x066 with no padding between. The ten flags from 0x132 end at 0x13B, right
// before the 32-bit year style.
std::vector<std::uint8_t> EveryFieldChangedBytes()
{
    return ByteImage(332)
        .Byte(0x000, 1)
        .Text(0x001, "/home/user/\x97\xB7\x8D\x73.fmt")
        .Byte(0x066, 1)
        .Text(0x067, "/home/user/\x8E\xCA\x90\x5E")
        .Byte(0x0CC, 1)
        .Text(0x0CD, "/mnt/\x97\x5C\x92\xE8\x95\x5C")
        .Byte(0x132, 1)
        .Byte(0x133, 1)
        .Byte(0x134, 0)
        .Byte(0x135, 0)
        .Byte(0x136, 0)
        .Byte(0x137, 1)
        .Byte(0x138, 1)
        .Byte(0x139, 1)
        .Byte(0x13A, 1)
        .Byte(0x13B, 1)
        .Int32(0x13C, 5)
        .Text(0x140, "\x81\x94")
        .Bytes();
}

TEST(OptionFile, SavesAndLoadsTheRecordByteForByte)
{
    struct Golden
    {
        const char* name;
        OptionSettings settings;
        std::vector<std::uint8_t> bytes;
    };
    const Golden cases[] = {
        {"defaults", OptionSettings{}, DefaultBytes()},
        {"every field changed", EveryFieldChanged(), EveryFieldChangedBytes()},
    };
    TempFolder dir;
    for (const auto& c : cases) {
        OptionSettings settings = c.settings;
        ASSERT_TRUE(ReadWriteOptionFile(dir / "saved.opt", 1, settings)) << c.name;
        EXPECT_EQ(readFileBytes(dir / "saved.opt"), c.bytes) << c.name;

        writeFile(dir / "written.opt", c.bytes);
        OptionSettings loaded;
        // Flipping one flag keeps the defaults case honest: a fresh struct already equals the
        // expected result, so a load that does nothing would pass without it.
        loaded.dateFormat.ckboxYear = !c.settings.dateFormat.ckboxYear;
        EXPECT_TRUE(ReadWriteOptionFile(dir / "written.opt", 0, loaded)) << c.name;
        EXPECT_EQ(loaded, c.settings) << c.name;
    }
}

TEST(OptionFile, ShortLongAndMissingFiles)
{
    TempFolder dir;
    OptionSettings settings = EveryFieldChanged();
    EXPECT_FALSE(ReadWriteOptionFile(dir / "none.opt", 0, settings));
    EXPECT_EQ(settings, OptionSettings{});

    std::vector<std::uint8_t> bytes = EveryFieldChangedBytes();
    // The cut falls right behind the window and history flags. The paths and those two flags load,
    // the whole date format keeps its defaults, and the result is false because the record is
    // incomplete.
    bytes.resize(0x134);
    writeFile(dir / "short.opt", bytes);
    EXPECT_FALSE(ReadWriteOptionFile(dir / "short.opt", 0, settings));
    OptionSettings expected = OptionSettings{};
    expected.ckboxSetFmtFile = expected.ckboxSetOldFolder = expected.ckboxSetNewFolder = true;
    expected.editSetFmtFile = "/home/user/旅行.fmt";
    expected.editSetOldFolder = "/home/user/写真";
    expected.editSetNewFolder = "/mnt/予定表";
    expected.ckboxSetWindow = expected.ckboxHistory = true;
    EXPECT_EQ(settings, expected);

    bytes = EveryFieldChangedBytes();
    // The 68 extra bytes are ignored, and a file longer than the record still counts as loaded.
    bytes.resize(400, 0x33);
    writeFile(dir / "long.opt", bytes);
    EXPECT_TRUE(ReadWriteOptionFile(dir / "long.opt", 0, settings));
    EXPECT_EQ(settings, EveryFieldChanged());
}

TEST(OptionFile, FlagsAndYearStyleFromOtherWriters)
{
    struct Case
    {
        std::int32_t stored;
        int loaded;
    };
    // The year style is limited to -1 through 5, so -5 becomes -1 and both 6 and 99 become 5. The
    // load succeeds even when it had to correct the number.
    const Case cases[] = {{-5, -1}, {-1, -1}, {0, 0}, {5, 5}, {6, 5}, {99, 5}};
    for (const auto& c : cases) {
        const auto bytes = ByteImage(DefaultBytes()).Byte(0x132, 2).Byte(0x13B, 255).Int32(0x13C, c.stored).Bytes();
        OptionSettings settings;
        ASSERT_TRUE(LoadOptionSettings(bytes, settings));
        EXPECT_EQ(settings.dateFormat.rdgpYearFmt, c.loaded) << c.stored;
        EXPECT_TRUE(settings.ckboxSetWindow);
        EXPECT_TRUE(settings.dateFormat.ckboxUnitTime);
        // Flags stored as 2 and 255 are read as on and written back as 1, so saving again
        // normalises a record that came with other values.
        const auto saved = OptionSettingsBytes(settings);
        EXPECT_EQ(saved[0x132], 1);
        EXPECT_EQ(saved[0x13B], 1);
    }
}

TEST(OptionFile, LongPathsAndMarksAreCutAtAWholeCharacter)
{
    OptionSettings settings;
    settings.editSetOldFolder = "/" + std::string(50, 'a');
    for (int i = 0; i < 25; ++i) {
        // In the record 写 takes two bytes, so the path needs 51 + 25 * 2 = 101. One character is
        // dropped, leaving 99 bytes.
        settings.editSetOldFolder += "写"; // 51 + 50 bytes
    }
    settings.dateFormat.EditMark = "_あいうえお"; // 11 bytes into 10
    const auto bytes = OptionSettingsBytes(settings);
    EXPECT_EQ(bytes[0x067], 99);
    // The last stored byte is the second half of 写, so the final character is whole. The byte
    // after it lies within the capacity and is left zero.
    EXPECT_EQ(bytes[0x067 + 99], 0xCA);
    EXPECT_EQ(bytes[0x067 + 100], 0);
    EXPECT_EQ(bytes[0x140], 9);

    OptionSettings loaded;
    ASSERT_TRUE(LoadOptionSettings(bytes, loaded));
    EXPECT_EQ(loaded.dateFormat.EditMark, "_あいうえ");
    // Read back as UTF-8, the 24 characters left take three bytes each, 123 in all against 99 in
    // the record.
    EXPECT_EQ(loaded.editSetOldFolder.size(), 51u + 24u * 3u);
}

TEST(OptionFile, DateFormatOptionsTakeTheDatePieces)
{
    OptionSettings loaded;
    ASSERT_TRUE(LoadOptionSettings(EveryFieldChangedBytes(), loaded));
    // The date format is read straight from the loaded options, with no conversion in between, so
    // its field names and ranges are those of the record.
    const DateFormatOptions& options = loaded.dateFormat;
    EXPECT_FALSE(options.ckboxYear);
    EXPECT_FALSE(options.ckboxMonth);
    EXPECT_FALSE(options.ckboxDay);
    EXPECT_TRUE(options.ckboxUnitDate);
    EXPECT_TRUE(options.ckboxHour);
    EXPECT_TRUE(options.ckboxMin);
    EXPECT_TRUE(options.ckboxSec);
    EXPECT_TRUE(options.ckboxUnitTime);
    EXPECT_EQ(options.rdgpYearFmt, 5);
    EXPECT_EQ(options.EditMark, "＃");

    const DateFormatOptions defaults = OptionSettings{}.dateFormat;
    EXPECT_TRUE(defaults.ckboxYear && defaults.ckboxMonth && defaults.ckboxDay);
    EXPECT_FALSE(defaults.ckboxUnitDate || defaults.ckboxHour || defaults.ckboxMin || defaults.ckboxSec ||
                 defaults.ckboxUnitTime);
    EXPECT_EQ(defaults.rdgpYearFmt, 0);
    EXPECT_EQ(defaults.EditMark, "-");
}

} // namespace
} // namespace zenkaru
