/*
 * Checks what list, preview and the help print, by running the program on temporary folders and
 * comparing tab-separated fields. The FourTargets fixture sends the same four targets with
 * different settings, so each expected list lines up with them by position. The remaining tests
 * leave the names out and look at the source list itself: its filter, its order and its
 * completeness when it is long. No test here renames anything.
 */
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>

#include "support/CommandRunner.h"
#include "support/Files.h"
#include "support/TempFolder.h"
#include "support/Times.h"

namespace zenkaru::test {
namespace {

// Four targets: a file, a placeholder, a file and a folder whose name has a dot.
class FourTargets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The extensions are in capitals so that a setting which changes their case shows in the
        // result.
        writeFile(dir / "IMG_0012.JPG", "jpeg");
        writeFile(dir / "notes.TXT", "text");
        std::filesystem::create_directory(dir / "Holiday.2009");
    }

    // Passes each setting as its own --set, in the given order, because a later one overrides an
    // earlier one for the same field. The folder must come after the options and before the target
    // names.
    ProgramResult preview(const std::vector<std::string>& sets)
    {
        std::vector<std::string> args = {"preview"};
        for (const std::string& set : sets) {
            args.push_back("--set");
            args.push_back(set);
        }
        args.push_back(dir.path());
        // The empty name is the placeholder: it has no file but keeps its row and uses up a
        // number, as in trip_001, trip_002, trip_003, where trip_002 is the placeholder's.
        for (const char* name : {"IMG_0012.JPG", "", "notes.TXT", "Holiday.2009"}) {
            args.emplace_back(name);
        }
        return runCli(args);
    }

    static std::vector<std::string> names(const ProgramResult& result)
    {
        std::vector<std::string> names;
        for (const std::string& line : splitLines(result.out)) {
            // A placeholder's new name can be empty; it stays in the result as an empty string, so
            // later rows keep their positions.
            names.push_back(splitTabs(line).front());
        }
        return names;
    }

    // GoogleTest builds a new fixture object for each test, so every test starts with its own
    // folder.
    TempFolder dir;
};

// One set of settings with the new names expected for the four targets, in target order.
struct ExampleCase
{
    std::vector<std::string> sets;
    std::vector<std::string> newNames;
};

TEST_F(FourTargets, EveryModeThroughSet)
{
    // With editSubNum=2 two rows share a main number before it moves on: 01-1, 01-2, 02-1, 02-2.
    // The letter numbering counts AA, AB, AC, AD from start 0. A folder's text after the dot is
    // treated as an extension, so Holiday.2009 becomes Holiday.jpeg in mode 1. The placeholder has
    // no old name: modes that only change the old name leave it empty, while a new extension alone
    // gives ".jpeg".
    const std::array cases = {
        ExampleCase{{"rdgpMode=0", "cbboxFName=trip_", "editSNo=1", "editKeta=3", "rdgpExt=2"},
                    {"trip_001.jpg", "trip_002", "trip_003.txt", "trip_004.2009"}},
        ExampleCase{{"rdgpMode=0", "cbboxFName=trip_", "cbboxBName=_x", "editSNo=1", "rdgpOldName=5"},
                    {"trip_001IMG_0012_x.JPG", "trip_002_x", "trip_003notes_x.TXT", "trip_004Holiday_x.2009"}},
        ExampleCase{{"rdgpMode=0", "cbboxFName=trip_", "editSNo=1", "rdgpOldName=1"},
                    {"IMG_0012trip_001.JPG", "trip_002", "notestrip_003.TXT", "Holidaytrip_004.2009"}},
        ExampleCase{{"rdgpMode=0", "cbboxFName=trip_", "editSNo=1", "editKeta=2", "ckboxSubNo=1", "cbboxSubMark=-",
                     "editSubSNo=1", "editSubKeta=1", "editSubNum=2"},
                    {"trip_01-1.JPG", "trip_01-2", "trip_02-1.TXT", "trip_02-2.2009"}},
        ExampleCase{{"rdgpMode=0", "cbboxFName=P", "editSNo=0", "editKeta=2", "rdgpABCRenban=1"},
                    {"PAA.JPG", "PAB", "PAC.TXT", "PAD.2009"}},
        ExampleCase{{"rdgpMode=1", "cbboxNewExt=jpeg", "rdgpName=3"},
                    {"Img_0012.jpeg", ".jpeg", "Notes.jpeg", "Holiday.jpeg"}},
        ExampleCase{{"rdgpMode=2", "cbboxFName=doc", "editSNo=1", "cbboxNewExt=dat", "rdgpOldName=6"},
                    {"doc001IMG_0012.dat", "doc002.dat", "doc003notes.dat", "doc004Holiday.dat"}},
        ExampleCase{{"rdgpMode=3", "cbboxOldStr=IMG", "cbboxNewStr=photo", "rdgpExt=3"},
                    {"photo_0012.Jpg", "", "notes.Txt", "Holiday.2009"}},
        ExampleCase{{"rdgpMode=4", "cbboxFName=[", "cbboxBName=]"},
                    {"[IMG_0012].JPG", "[]", "[notes].TXT", "[Holiday].2009"}},
        ExampleCase{{"rdgpMode=5", "rdgpName=2", "rdgpExt=1"}, {"img_0012.JPG", "", "notes.TXT", "holiday.2009"}},
    };
    for (const ExampleCase& c : cases) {
        // Adds the settings to each failure message, since all the cases share the same checks.
        SCOPED_TRACE(::testing::PrintToString(c.sets));
        const ProgramResult result = preview(c.sets);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(names(result), c.newNames);
    }
}

// Later settings win, as the user's last edit does; a text field takes any text, "=" included.
TEST_F(FourTargets, SetsApplyInOrder)
{
    const ProgramResult result = preview({"cbboxFName=a=b", "editSNo=5", "editSNo=7", "editKeta=1"});
    // The value is all that follows the first "=", so the prefix is "a=b". The start is 7, not 5,
    // and one digit is a minimum width: the fourth row grows to 10.
    EXPECT_EQ(names(result), (std::vector<std::string>{"a=b7.JPG", "a=b8", "a=b9.TXT", "a=b10.2009"}));
}

// The applied times come from the fields after every --set; the "now" and "zero" boxes fill
// them when set; rows whose switch is off keep the entry's own time text.
TEST_F(FourTargets, TimeColumns)
{
    // Folders are listed only with ckboxDspFld=1; without it Holiday.2009 would have no row to
    // compare with.
    const ProgramResult listed = runCli({"list", "--set", "ckboxDspFld=1", dir.path()});
    ASSERT_EQ(listed.status, 0);
    // Maps each name to its five list fields; field 4 is the modification time.
    std::map<std::string, std::vector<std::string>> own;
    for (const std::string& line : splitLines(listed.out)) {
        const std::vector<std::string> fields = splitTabs(line);
        own[fields[0]] = fields;
    }

    const std::time_t before = std::time(nullptr);
    // The two boxes for the modification time are set but its switch, ckboxUTime, is not, so they
    // must leave that column alone.
    const ProgramResult result =
        preview({"ckboxCTime=1", "editCYear=2024", "editCMonth=2", "editCDay=29", "editCHour=10", "editCMin=20",
                 "editCSec=30", "ckboxUNowTime=1", "ckboxUZero=1"});
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = splitLines(result.out);
    ASSERT_EQ(lines.size(), 4u);
    const char* targets[] = {"IMG_0012.JPG", "", "notes.TXT", "Holiday.2009"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> fields = splitTabs(lines[i]);
        ASSERT_EQ(fields.size(), 4u);
        EXPECT_EQ(fields[3], "");
        // The creation time applies to all four rows, the placeholder included; 2024 is a leap
        // year, so February 29 is a real date.
        EXPECT_EQ(fields[1], "2024/02/29 10:20:30");
        // The dereference tests for an empty name: the placeholder has no entry in the listing and
        // expects an empty field.
        EXPECT_EQ(fields[2], *targets[i] ? own[targets[i]][4] : "") << "ckboxUTime is off";
    }

    const ProgramResult both = preview({"ckboxUTime=1", "ckboxUNowTime=1", "ckboxUZero=1"});
    ASSERT_EQ(both.status, 0) << both.err;
    // Row 1 is the placeholder. Its creation switch is off, so that field is empty, while the
    // modification field gets the current day with the time set to zero.
    const std::vector<std::string> fields = splitTabs(splitLines(both.out).at(1));
    EXPECT_EQ(fields[1], "") << "a placeholder has no time of its own";
    EXPECT_TRUE(fields[2] == localDayText(before) + " 00:00:00" || fields[2] == localDayText(after) + " 00:00:00")
        << fields[2];
}

// Without NAMEs the targets are the source list: filtered, then sorted by name ignoring case.
TEST(ListAndTargets, SortedFilteredSourceList)
{
    TempFolder dir;
    for (const char* name : {"b.txt", "A.jpg", "c.TXT", "README"}) {
        writeFile(dir / name, "");
    }
    // One byte over 1 KB, to show that sizes round up: 1025 bytes are listed as 2 KB.
    writeFile(dir / "big.bin", std::string(1025, 'x'));
    std::filesystem::create_directory(dir / "D");
    // These two bytes are not valid UTF-8; the name must pass through without being replaced or
    // dropped.
    writeFile(dir / "\xff\xfe.dat", "raw");

    const ProgramResult all = runCli({"list", dir.path()});
    ASSERT_EQ(all.status, 0) << all.err;
    std::vector<std::string> names;
    for (const std::string& line : splitLines(all.out)) {
        const std::vector<std::string> fields = splitTabs(line);
        ASSERT_EQ(fields.size(), 5u) << line;
        names.push_back(fields[0]);
        if (fields[0] == "big.bin") {
            EXPECT_EQ(fields[1], "2 KB");
            EXPECT_EQ(fields[2], "bin");
        }
    }
    // Four small files, big.bin and the raw name make six; the folder D is left out.
    EXPECT_EQ(names.size(), 6u) << "no folder without ckboxDspFld";
    EXPECT_NE(std::find(names.begin(), names.end(), "\xff\xfe.dat"), names.end()) << "raw bytes, unchanged";
    // Taken out before the comparison, so the expected order covers only the readable names.
    names.erase(std::remove(names.begin(), names.end(), "\xff\xfe.dat"), names.end());
    // Byte order would put README before b.txt; ignoring case puts it last. "b.txt" precedes
    // "big.bin" because a dot sorts before "i".
    EXPECT_EQ(names, (std::vector<std::string>{"A.jpg", "b.txt", "big.bin", "c.TXT", "README"}));

    const ProgramResult txt = runCli({"preview", "--set", "cbboxExt=txt", "--set", "cbboxFName=p", "--set",
                                      "editKeta=1", "--set", "editSNo=1", dir.path()});
    EXPECT_EQ(txt.status, 0) << txt.err;
    // The filter ignores case, so b.txt and c.TXT both match, and each keeps its extension as
    // written.
    EXPECT_EQ(splitLines(txt.out).size(), 2u);
    EXPECT_EQ(txt.out.substr(0, txt.out.find('\t')), "p1.txt");
    // The leading newline ties the match to the start of the second record.
    EXPECT_NE(txt.out.find("\np2.TXT\t"), std::string::npos) << txt.out;

    const ProgramResult folders =
        runCli({"list", "--set", "cbboxExt=FileFolder", "--set", "ckboxDspFld=1", dir.path()});
    EXPECT_EQ(folders.status, 0);
    // D is the only folder, so the FileFolder filter leaves it as the one row.
    EXPECT_EQ(splitTabs(folders.out).at(0), "D");
    EXPECT_EQ(splitLines(folders.out).size(), 1u);
}

// Long listings are printed in pieces: every record must still come out once, whole and in order.
TEST(ListAndTargets, LongListingsComeOutWholeAndInOrder)
{
    constexpr int kFiles = 1500; // about 150 KB of records, more than two pieces
    TempFolder dir;
    std::vector<std::string> expected;
    for (int i = 0; i < kFiles; ++i) {
        char name[64];
        // Five padded digits make the order of creation the sorted order too, so expected needs no
        // sort. The name takes 47 characters of the buffer.
        std::snprintf(name, sizeof name, "a rather long name for a file, number %05d.jpg", i);
        writeFile(dir / name, "");
        expected.emplace_back(name);
    }

    const ProgramResult listed = runCli({"list", dir.path()});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // Guards the test itself: a shorter output might be printed in too few pieces to show a lost
    // or repeated record.
    ASSERT_GT(listed.out.size(), std::size_t{128 * 1024});
    std::vector<std::string> names;
    for (const std::string& line : splitLines(listed.out)) {
        const std::vector<std::string> fields = splitTabs(line);
        ASSERT_EQ(fields.size(), 5u) << line;
        // A full time text has 19 characters, so a record cut at its end would show here.
        EXPECT_EQ(fields[4].size(), 19u) << line;
        names.push_back(fields[0]);
    }
    EXPECT_EQ(names, expected);

    const ProgramResult previewed =
        runCli({"preview", "--set", "cbboxFName=p", "--set", "editKeta=4", "--set", "editSNo=1", dir.path()});
    ASSERT_EQ(previewed.status, 0) << previewed.err;
    const std::vector<std::string> lines = splitLines(previewed.out);
    ASSERT_EQ(lines.size(), std::size_t{kFiles});
    for (int i = 0; i < kFiles; ++i) {
        char name[16];
        // Numbering starts at 1: index 0 gives p0001.jpg and the last one, 1499, gives p1500.jpg.
        std::snprintf(name, sizeof name, "p%04d.jpg", i + 1);
        ASSERT_EQ(splitTabs(lines[static_cast<std::size_t>(i)]).at(0), name) << i;
    }
}

TEST(Help, NamesEveryCommandAndField)
{
    const ProgramResult result = runCli({"--help"});
    EXPECT_EQ(result.status, 0);
    // Each text may stand anywhere in the help, so its layout and order can change freely; a new
    // command or field is checked only once it is added here.
    for (const char* text : {"zenkaru-cli list", "zenkaru-cli preview", "zenkaru-cli run", "zenkaru-cli undo",
                             "zenkaru-cli save-format", "editSNo", "0..10000", "rdgpOldName", "ckboxUZero"}) {
        EXPECT_NE(result.out.find(text), std::string::npos) << text;
    }
}

} // namespace
} // namespace zenkaru::test
