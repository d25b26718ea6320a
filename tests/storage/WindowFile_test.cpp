/*
 * Checks the default window layout and the 28-byte record that stores a layout. ByteImage builds
 * the records apart from the code under test, and the tests compare them with saved files or hand
 * them to the loader. A record holds the state in byte 0, three bytes of filler, then six 32-bit
 * integers from offset 4: top, left, height, width and the two list widths. The screen size given
 * to a read matters only where values fall back to the default.
 */
#include "storage/WindowFile.h"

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

TEST(WindowFile, DefaultLayoutCentresTheWindowOnTheScreen)
{
    struct Case
    {
        int screenWidth;
        int screenHeight;
        int left;
        int top;
    };
    // Each position is half the space left over, rounded towards zero: (1024 - 764) / 2 = 130 and
    // (768 - 710) / 2 = 29. The odd negative cases pin the rounding: 599 - 710 = -111 gives -55,
    // and 709 - 710 = -1 gives 0, where rounding down would give -56 and -1.
    const Case cases[] = {
        {1024, 768, 130, 29}, {1920, 1080, 578, 185}, {800, 600, 18, -55},
        {800, 599, 18, -55},  {701, 711, -31, 0},     {700, 709, -32, 0},
    };
    for (const auto& c : cases) {
        const WindowLayout layout = DefaultWindowLayout(c.screenWidth, c.screenHeight);
        EXPECT_EQ(layout.Left, c.left) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_EQ(layout.Top, c.top) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_EQ(layout.WindowState, 0);
        EXPECT_EQ(layout.Height, 710);
        EXPECT_EQ(layout.Width, 764);
        EXPECT_EQ(layout.lstvOldWidth, 300);
        EXPECT_EQ(layout.lstvNewWidth, 200);
    }
}

TEST(WindowFile, SavesAndLoadsTheRecordByteForByte)
{
    struct Golden
    {
        const char* name;
        WindowLayout layout;
        std::vector<std::uint8_t> bytes;
    };
    // The initialiser follows the record's order, top before left: in the second case -55 is the
    // top and -8 the left.
    const Golden cases[] = {
        {"default on 1024 x 768", DefaultWindowLayout(1024, 768),
         ByteImage(28)
             .Byte(0, 0)
             .Int32(4, 29)
             .Int32(8, 130)
             .Int32(12, 710)
             .Int32(16, 764)
             .Int32(20, 300)
             .Int32(24, 200)
             .Bytes()},
        {"maximised, off the screen's left edge", WindowLayout{2, -55, -8, 1040, 1936, 412, 333},
         ByteImage(28)
             .Byte(0, 2)
             .Int32(4, -55)
             .Int32(8, -8)
             .Int32(12, 1040)
             .Int32(16, 1936)
             .Int32(20, 412)
             .Int32(24, 333)
             .Bytes()},
    };
    TempFolder dir;
    for (const auto& c : cases) {
        // The call takes a layout it can change, so it gets a copy and the expected value stays as
        // it is.
        WindowLayout layout = c.layout;
        ASSERT_TRUE(ReadWriteWindowFile(dir / "Zenkaru.dat", 1, layout, true, 1024, 768)) << c.name;
        EXPECT_EQ(readFileBytes(dir / "Zenkaru.dat"), c.bytes) << c.name;

        writeFile(dir / "written.dat", c.bytes);
        WindowLayout loaded;
        // The other screen size keeps the first case honest: its default would be left 578 and top
        // 185, not the stored 130 and 29.
        EXPECT_TRUE(ReadWriteWindowFile(dir / "written.dat", 0, loaded, true, 1920, 1080)) << c.name;
        EXPECT_EQ(loaded, c.layout) << c.name;
    }
}

TEST(WindowFile, OptionOffGivesTheDefaultWhateverTheFile)
{
    TempFolder dir;
    const auto bytes = ByteImage(28).Byte(0, 2).Int32(4, 1).Int32(8, 2).Int32(12, 3).Int32(16, 4).Bytes();
    writeFile(dir / "Zenkaru.dat", bytes);
    WindowLayout layout{1, 1, 1, 1, 1, 1, 1};
    EXPECT_TRUE(ReadWriteWindowFile(dir / "Zenkaru.dat", 0, layout, false, 1024, 768));
    EXPECT_EQ(layout, DefaultWindowLayout(1024, 768));
    // With the option off a missing file counts as success too; with it on, the same situation
    // returns false.
    EXPECT_TRUE(ReadWriteWindowFile(dir / "none.dat", 0, layout, false, 800, 600));
    EXPECT_EQ(layout, DefaultWindowLayout(800, 600));
}

TEST(WindowFile, MissingShortAndLongFilesWithTheOptionOn)
{
    TempFolder dir;
    WindowLayout layout{1, 1, 1, 1, 1, 1, 1};
    EXPECT_FALSE(ReadWriteWindowFile(dir / "none.dat", 0, layout, true, 600, 599));
    EXPECT_EQ(layout, DefaultWindowLayout(600, 599));
    EXPECT_EQ(layout.Top, -55);

    // State and top only: the rest stays the default.
    writeFile(dir / "short.dat", ByteImage(8).Byte(0, 1).Int32(4, 77).Bytes());
    // False means that the record was incomplete, not that it was ignored: top 77 comes from the
    // file, left 130 from the default.
    EXPECT_FALSE(ReadWriteWindowFile(dir / "short.dat", 0, layout, true, 1024, 768));
    WindowLayout expected = DefaultWindowLayout(1024, 768);
    expected.WindowState = 1;
    expected.Top = 77;
    EXPECT_EQ(layout, expected);

    std::vector<std::uint8_t> bytes = ByteImage(28).Byte(0, 2).Int32(4, 5).Int32(8, 6).Int32(12, 7).Bytes();
    // The added bytes 28 to 63 must have no effect. Width and both list widths were never set in
    // the image, so they load as the record's zeros, not as defaults.
    bytes.resize(64, 0x7F);
    writeFile(dir / "long.dat", bytes);
    EXPECT_TRUE(ReadWriteWindowFile(dir / "long.dat", 0, layout, true, 1024, 768));
    EXPECT_EQ(layout, (WindowLayout{2, 5, 6, 7, 0, 0, 0}));
}

TEST(WindowFile, UnknownStateLoadsAsNormalAndFillerIsIgnored)
{
    // State 3 loads as 0. The FF bytes would show if the state were read as more than one byte.
    const auto bytes =
        ByteImage(28).Byte(0, 3).Byte(1, 0xFF).Byte(2, 0xFF).Byte(3, 0xFF).Int32(12, 710).Int32(16, 764).Bytes();
    WindowLayout layout;
    ASSERT_TRUE(LoadWindowLayout(bytes, 1024, 768, layout));
    EXPECT_EQ(layout, (WindowLayout{0, 0, 0, 710, 764, 0, 0}));
    // The filler is not carried over: byte 1 came in as FF and is written as 0.
    EXPECT_EQ(WindowLayoutBytes(layout)[1], 0);
}

} // namespace
} // namespace zenkaru
