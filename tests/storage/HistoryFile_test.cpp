/*
 * Checks the 15090-byte file that keeps the drop-down histories of nine input boxes, ten entries
 * per list. InputHistoryBytes and AddHistoryEntries convert in memory; ReadWriteHistoryFile does
 * so on disk, with mode 1 to save and mode 0 to load. A box here has a list of items and its
 * current text, and only the items are saved. Loading appends to the lists already there, so the
 * result depends on what they and the box texts hold beforehand. Unlike a settings record, a file
 * that is too short is rejected whole.
 */
#include "storage/HistoryFile.h"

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

// Offsets of the nine lists and their entry sizes.
constexpr std::size_t kOldFolder = 0, kNewFolder = 2010, kExt = 4020, kFName = 4530, kBName = 6540, kNewExt = 8550,
                      kOldStr = 9060, kNewStr = 11070, kSubMark = 13080;
// An entry is a length byte plus 200 or 50 bytes of text. Ten entries make 2010 or 510 bytes,
// which gives the offsets above: kExt at 4020 plus 510 is kFName at 4530. Seven long lists and two
// short ones add up to 15090.
constexpr std::size_t kLong = 201, kShort = 51;

// Counts from 1, so Numbered("f", 15) runs from f1 to f15 and the first ten saved are f1 to f10.
std::vector<std::string> Numbered(const std::string& stem, int count)
{
    std::vector<std::string> items;
    for (int i = 1; i <= count; ++i) {
        items.push_back(stem + std::to_string(i));
    }
    return items;
}

TEST(HistoryFile, SavesTheFirstTenItemsOfEachListByteForByte)
{
    InputHistory history; // cbboxExt and cbboxSubMark as a fresh window has them
    history.cbboxOldFolder = {{"/home/user/写真", "/tmp"}, "/home/user/写真"};
    history.cbboxNewFolder = {{"/mnt/予定表"}, ""};
    history.cbboxExt.items.push_back("jpg");
    history.cbboxFName = {Numbered("f", 15), "f1"};
    history.cbboxBName = {{"_写真"}, ""};
    history.cbboxNewExt = {{"jpeg", "ｶﾀｶﾅ"}, ""};
    history.cbboxOldStr = {{"旅行_"}, ""};
    // The empty first item still takes up an entry when saved, so the second one lands one entry
    // further on, at kNewStr + kLong.
    history.cbboxNewStr = {{"", "カタカナ"}, ""};
    history.cbboxSubMark.items.push_back("・");

    // None of the box texts appear in this image, and f11 to f15 are dropped because the list has
    // only ten entries.
    ByteImage expected(15090);
    expected.Text(kOldFolder, "/home/user/\x8E\xCA\x90\x5E").Text(kOldFolder + kLong, "/tmp");
    expected.Text(kNewFolder, "/mnt/\x97\x5C\x92\xE8\x95\x5C");
    expected.Text(kExt, "*").Text(kExt + kShort, "FileFolder").Text(kExt + 2 * kShort, "jpg");
    for (std::size_t i = 0; i < 10; ++i) {
        expected.Text(kFName + i * kLong, "f" + std::to_string(i + 1));
    }
    expected.Text(kBName, "\x5F\x8E\xCA\x90\x5E");
    expected.Text(kNewExt, "jpeg").Text(kNewExt + kShort, "\xB6\xC0\xB6\xC5");
    expected.Text(kOldStr, "\x97\xB7\x8D\x73\x5F");
    expected.Text(kNewStr + kLong, "\x83\x4A\x83\x5E\x83\x4A\x83\x69");
    expected.Text(kSubMark, "-").Text(kSubMark + kLong, "\x81\x45");

    TempFolder dir;
    ASSERT_TRUE(ReadWriteHistoryFile(dir / "Zenkaru.his", 1, history));
    EXPECT_EQ(readFileBytes(dir / "Zenkaru.his"), expected.Bytes());

    // A new InputHistory already holds the fixed items of two lists, so they have to be removed to
    // get an image of zeros alone.
    InputHistory empty;
    empty.cbboxExt.items.clear();
    empty.cbboxSubMark.items.clear();
    EXPECT_EQ(InputHistoryBytes(empty), std::vector<std::uint8_t>(15090, 0));
}

TEST(HistoryFile, LoadAppendsEntriesExceptFixedItemsAndTheBoxText)
{
    ByteImage image(15090);
    // Entries 0, 3 and 9 are filled and the gaps between them empty. Loading skips the empty ones
    // and goes on to the tenth instead of stopping at the first gap.
    image.Text(kOldFolder, "/a").Text(kOldFolder + 3 * kLong, "/b").Text(kOldFolder + 9 * kLong, "/c");
    image.Text(kExt, "*").Text(kExt + kShort, "FileFolder").Text(kExt + 2 * kShort, "jpg");
    image.Text(kExt + 3 * kShort, "filefolder").Text(kExt + 4 * kShort, "txt").Text(kExt + 5 * kShort, "**");
    image.Text(kFName, "\x97\xB7\x8D\x73\x5F").Text(kFName + kLong, "abc").Text(kFName + 2 * kLong, "abc");
    // "-" and "*" are fixed items of other lists, so here they are ordinary entries and get added.
    image.Text(kBName, "-").Text(kBName + kLong, "*");
    image.Text(kNewExt, "txt");
    image.Text(kSubMark, "-").Text(kSubMark + kLong, "\x81\x94").Text(kSubMark + 2 * kLong, "--");

    InputHistory history;
    history.cbboxOldFolder.text = "";
    history.cbboxExt = {{"*", "FileFolder", "jpg"}, "txt"};
    history.cbboxFName = {{"old"}, "旅行_"};
    // The comparison with the box text is case-sensitive: "txt" in the file is not "TXT" and is
    // added. The fixed items are matched the same way, which lets "filefolder" in.
    history.cbboxNewExt = {{}, "TXT"};
    history.cbboxSubMark = {{"-"}, "＃"};

    TempFolder dir;
    writeFile(dir / "Zenkaru.his", image.Bytes());
    ASSERT_TRUE(ReadWriteHistoryFile(dir / "Zenkaru.his", 0, history));

    InputHistory expected;
    expected.cbboxOldFolder = {{"/a", "/b", "/c"}, ""};
    // "txt" is the box's text; "jpg" is no fixed item and so comes in twice.
    expected.cbboxExt = {{"*", "FileFolder", "jpg", "jpg", "filefolder", "**"}, "txt"};
    expected.cbboxFName = {{"old", "abc", "abc"}, "旅行_"};
    expected.cbboxBName = {{"-", "*"}, ""};
    expected.cbboxNewExt = {{"txt"}, "TXT"};
    expected.cbboxSubMark = {{"-", "--"}, "＃"};
    EXPECT_EQ(history, expected);
}

TEST(HistoryFile, ShortOrMissingFileAddsNothing)
{
    ByteImage image(15090);
    image.Text(kOldFolder, "/a").Text(kSubMark, "_");
    std::vector<std::uint8_t> bytes = image.Bytes();
    // One missing byte is enough to refuse the file, although the entries with "/a" and "_" are
    // complete. Nothing is added from them.
    bytes.pop_back();

    TempFolder dir;
    writeFile(dir / "short.his", bytes);
    InputHistory history;
    EXPECT_FALSE(ReadWriteHistoryFile(dir / "short.his", 0, history));
    EXPECT_FALSE(ReadWriteHistoryFile(dir / "none.his", 0, history));
    EXPECT_FALSE(AddHistoryEntries(bytes, history));
    EXPECT_EQ(history, InputHistory{});

    // This also fills the byte removed above with 0x41. It belongs to the last entry, whose length
    // byte is 0, so it is not read as text; the bytes beyond 15090 are ignored.
    bytes.resize(20000, 0x41);
    writeFile(dir / "long.his", bytes);
    EXPECT_TRUE(ReadWriteHistoryFile(dir / "long.his", 0, history));
    EXPECT_EQ(history.cbboxOldFolder.items, std::vector<std::string>{"/a"});
    EXPECT_EQ(history.cbboxSubMark.items, (std::vector<std::string>{"-", "_"}));
}

TEST(HistoryFile, LongItemsAreCutAtAWholeCharacterAndLengthBytesStayInTheirEntry)
{
    InputHistory history;
    std::string folder = "/";
    for (int i = 0; i < 100; ++i) {
        // Stored as two bytes each, 100 of them and the slash need 201. The limit of 200 would
        // split the last one, so 99 remain and the length byte is 199. Read back, they take three
        // UTF-8 bytes each.
        folder += "写"; // 201 bytes
    }
    history.cbboxOldFolder.items = {folder, std::string(250, 'p')};
    std::string katakana = "a";
    for (int i = 0; i < 25; ++i) {
        // The second byte of ソ equals an ASCII backslash, so the cut can't judge by that byte
        // alone. 1 + 24 * 2 gives the 49 bytes expected below.
        katakana += "ソ"; // 51 bytes, trail bytes 0x5C
    }
    history.cbboxNewExt.items = {std::string(51, 'e'), katakana};

    std::vector<std::uint8_t> bytes = InputHistoryBytes(history);
    EXPECT_EQ(bytes[kOldFolder], 199);
    EXPECT_EQ(bytes[kOldFolder + kLong], 200);
    EXPECT_EQ(bytes[kNewExt], 50);
    EXPECT_EQ(bytes[kNewExt + kShort], 49);

    InputHistory loaded;
    loaded.cbboxExt.items.clear();
    loaded.cbboxSubMark.items.clear();
    ASSERT_TRUE(AddHistoryEntries(bytes, loaded));
    EXPECT_EQ(loaded.cbboxOldFolder.items[0], folder.substr(0, 1 + 99 * 3));
    EXPECT_EQ(loaded.cbboxOldFolder.items[1], std::string(200, 'p'));
    EXPECT_EQ(loaded.cbboxNewExt.items[0], std::string(50, 'e'));
    EXPECT_EQ(loaded.cbboxNewExt.items[1], katakana.substr(0, 1 + 24 * 3));

    // A length byte of 255 in a 51-byte entry takes its 50 bytes and leaves the next entry alone.
    bytes = ByteImage(15090).Text(kNewExt, std::string(50, 'x')).Byte(kNewExt, 255).Text(kNewExt + kShort, "y").Bytes();
    InputHistory damaged;
    ASSERT_TRUE(AddHistoryEntries(bytes, damaged));
    EXPECT_EQ(damaged.cbboxNewExt.items, (std::vector<std::string>{std::string(50, 'x'), "y"}));
}

TEST(HistoryFile, SaveThenLoadIntoAFreshWindowGivesTheFirstTenItems)
{
    InputHistory history;
    // The box text "/folder3" isn't saved, so it can't keep that entry out of the fresh window:
    // all ten folders come back.
    history.cbboxOldFolder = {Numbered("/folder", 15), "/folder3"};
    history.cbboxExt.items.push_back("png");
    history.cbboxOldStr = {Numbered("置換", 12), ""};

    TempFolder dir;
    ASSERT_TRUE(ReadWriteHistoryFile(dir / "Zenkaru.his", 1, history));
    InputHistory fresh;
    ASSERT_TRUE(ReadWriteHistoryFile(dir / "Zenkaru.his", 0, fresh));

    InputHistory expected;
    expected.cbboxOldFolder.items = Numbered("/folder", 10);
    expected.cbboxExt.items = {"*", "FileFolder", "png"};
    expected.cbboxOldStr.items = Numbered("置換", 10);
    EXPECT_EQ(fresh, expected);
}

TEST(HistoryFile, ClearingEmptiesTheListsAndRestoresTheFixedItems)
{
    InputHistory history;
    history.cbboxOldFolder = {{"/a", "/b"}, "/a"};
    history.cbboxNewFolder = {{"/c"}, "/d"};
    history.cbboxExt = {{"*", "FileFolder", "jpg"}, "jpg"};
    history.cbboxFName = {{"x"}, "front"};
    history.cbboxBName = {{"y"}, "back"};
    history.cbboxNewExt = {{"z"}, "png"};
    history.cbboxOldStr = {{"o"}, "old"};
    history.cbboxNewStr = {{"n"}, "new"};
    history.cbboxSubMark = {{"-", "_"}, "_"};

    // The typed texts outlive the clearing, except in the two boxes with fixed items. There the
    // text goes back to the first fixed item, "jpg" to "*" and "_" to "-", along with the list.
    InputHistory expected;
    expected.cbboxOldFolder = {{}, "/a"};
    expected.cbboxNewFolder = {{}, "/d"};
    expected.cbboxExt = {{"*", "FileFolder"}, "*"};
    expected.cbboxFName = {{}, "front"};
    expected.cbboxBName = {{}, "back"};
    expected.cbboxNewExt = {{}, "png"};
    expected.cbboxOldStr = {{}, "old"};
    expected.cbboxNewStr = {{}, "new"};
    expected.cbboxSubMark = {{"-"}, "-"};
    EXPECT_EQ(ClearedHistory(history), expected);
}

} // namespace
} // namespace zenkaru
