/*
 * Drives the command line's save-format, then reads the result back through preview, list, run and
 * a second save-format, so the settings file is checked both by its bytes and by the names and
 * times it produces. Each test starts with two fresh folders, one holding three sample files to be
 * renamed and one receiving the saved files. Several tests save a valid file, patch single bytes
 * at fixed offsets and write it back, to reach stored states that are then loaded like any other.
 * Exit status, standard output and standard error are checked separately: 0 for success, 1 for a
 * save that failed, 2 for a request that was refused.
 */
#include <ctime>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include "support/CommandRunner.h"
#include "support/Files.h"
#include "support/TempFolder.h"
#include "support/Times.h"

#include "storage/FormatFile.h"

namespace zenkaru::test {
namespace {

// Puts each setting before the last argument, which stays last because it is the folder or the
// file to save. With {"preview", dir} and the sets a and b the result is preview --set a --set b
// dir, so the order of the sets is kept. The list must not be empty, since the insertion point is
// one before its end.
std::vector<std::string> WithSets(std::vector<std::string> args, const std::vector<std::string>& sets)
{
    for (const std::string& set : sets) {
        args.insert(args.end() - 1, {"--set", set});
    }
    return args;
}

// The sample files and the saved files live in separate folders, so a saved file never shows up
// among the files to rename, and either folder can be compared as a whole.
class SaveFormat : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each file's content is its own name. The extensions differ in case on purpose: a filter
        // of txt has to match notes.TXT as well as zeta.txt, and leave the JPG out.
        for (const char* name : {"IMG_0012.JPG", "notes.TXT", "zeta.txt"}) {
            writeFile(dir / name, name);
        }
    }

    TempFolder dir;
    TempFolder out;
};

// A file written by save-format, loaded back by preview, gives the same new names and times as
// the settings it was made from; its bytes are those of the window's save.
TEST_F(SaveFormat, LoadedBackByPreview)
{
    const std::vector<std::string> sets = {
        "rdgpMode=2",      "cbboxFName=旅行_", "cbboxBName=-b",  "editSNo=5",     "editKeta=4",      "editCup=10",
        "ckboxSubNo=1",    "editSubNum=2",     "editSubSNo=1",   "editSubKeta=1", "rdgpABCEdaban=2", "rdgpOldName=3",
        "cbboxNewExt=dat", "ckboxCTime=1",     "editCYear=2020", "editCMonth=5",  "editCDay=6",      "editCHour=7",
        "editCMin=8",      "editCSec=9",       "ckboxDelete=0",  "cbboxExt=txt"};
    const ProgramResult saved = runCli(WithSets({"save-format", out / "trip.fmt"}, sets));
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, "");
    // This count has to come before expected.fmt is written into the same folder further down.
    EXPECT_EQ(snapshot(out.path()).size(), 1u) << "no temporary file left behind";

    const ProgramResult direct = runCli(WithSets({"preview", dir.path()}, sets));
    const ProgramResult loaded = runCli({"preview", "--format", out / "trip.fmt", dir.path()});
    ASSERT_EQ(direct.status, 0) << direct.err;
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_EQ(loaded.out, direct.out);
    // Equal outputs alone would also pass if both were empty or both ignored the filter, so the
    // row count and the texts below pin down what was actually applied.
    EXPECT_EQ(splitLines(loaded.out).size(), 2u) << "the loaded filter lists the two .txt/.TXT files";
    // Start number 5 padded to 4 digits gives 0005.
    EXPECT_NE(loaded.out.find("旅行_0005"), std::string::npos) << loaded.out;
    EXPECT_NE(loaded.out.find("\t2020/05/06 07:08:09\t"), std::string::npos) << loaded.out;

    ConversionSettings settings;
    settings.rdgpMode = 2;
    settings.cbboxFName = "旅行_";
    settings.cbboxBName = "-b";
    settings.editSNo = "5";
    settings.editKeta = "4";
    settings.editCup = "10";
    settings.ckboxSubNo = true;
    settings.editSubNum = "2";
    settings.editSubSNo = "1";
    settings.editSubKeta = "1";
    settings.rdgpABCEdaban = 2;
    settings.rdgpOldName = 3;
    settings.cbboxNewExt = "dat";
    settings.ckboxCTime = true;
    settings.editCYear = 2020;
    settings.editCMonth = 5;
    settings.editCDay = 6;
    settings.editCHour = 7;
    settings.editCMin = 8;
    settings.editCSec = 9;
    settings.ckboxDelete = false;
    settings.cbboxExt = "txt";
    // Here the second argument 1 makes the call write the settings to the file, giving the
    // reference bytes without going through the command line.
    ASSERT_TRUE(ReadWriteFormatFile(out / "expected.fmt", 1, settings));
    EXPECT_EQ(readFile(out / "trip.fmt"), readFile(out / "expected.fmt"));
    EXPECT_EQ(readFile(out / "trip.fmt").value().size(), kFormatFileSize);

    // --set goes over the loaded file.
    const ProgramResult over = runCli({"preview", "--format", out / "trip.fmt", "--set", "editSNo=9", "--set",
                                       "ckboxSubNo=0", dir.path(), "zeta.txt"});
    ASSERT_EQ(over.status, 0) << over.err;
    // The number comes from the override, 9 padded to 0009, and the sub number is gone, while the
    // prefix, the old name's place, the suffix and the new extension still come from the file.
    EXPECT_EQ(splitTabs(over.out).front(), "旅行_0009zeta-b.dat");
}

// The applied times of a loaded file are the ones it stores, even when its "now" box fills the
// fields with the moment of loading; a --set of a date or time field or box then applies the
// fields as "設定反映" does.
TEST_F(SaveFormat, LoadedTimesAreTheStoredOnesUntilAFieldIsSet)
{
    const ProgramResult saved =
        runCli({"save-format", "--set", "editCYear=2020", "--set", "editCHour=5", out / "now.fmt"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    std::string bytes = readFile(out / "now.fmt").value();
    ASSERT_EQ(bytes.size(), kFormatFileSize);
    // The three boxes are switched on in the bytes rather than with --set, because setting a box
    // on the command line would itself trigger applying the fields.
    bytes[656] = 1; // ckboxCTime
    bytes[657] = 1; // ckboxCNowTime
    bytes[658] = 1; // ckboxCZero
    writeFile(out / "now.fmt", bytes);

    const ProgramResult loaded = runCli({"preview", "--format", out / "now.fmt", dir.path(), "zeta.txt"});
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    // Neither box took effect: the date is not today's and the stored hour 5 was not zeroed.
    EXPECT_EQ(splitTabs(loaded.out).at(1), "2020/01/01 05:00:00");

    // The clock is read on both sides of the command, because midnight may pass while it runs;
    // either day is then accepted.
    const std::time_t before = std::time(nullptr);
    const ProgramResult applied =
        runCli({"preview", "--format", out / "now.fmt", "--set", "editCSec=7", dir.path(), "zeta.txt"});
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(applied.status, 0) << applied.err;
    const std::string created = splitTabs(applied.out).at(1);
    // Now both boxes count: the date is today's and the stored hour 5 becomes 00, while the second
    // given by --set survives as 07.
    EXPECT_TRUE(created == localDayText(before) + " 00:00:07" || created == localDayText(after) + " 00:00:07")
        << created;
}

// A file may store a date that does not exist (the spin buttons allow 31 February): only the
// commands that apply it refuse it, and only while its switch is on.
TEST_F(SaveFormat, StoredImpossibleDateBlocksOnlyWhatAppliesIt)
{
    const ProgramResult saved =
        runCli({"save-format", "--set", "editCMonth=2", "--set", "editCDay=31", out / "feb.fmt"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    const std::string bytes = readFile(out / "feb.fmt").value();
    // Checks that the impossible date really reached the file, so that the successes below aren't
    // due to a corrected day.
    ASSERT_EQ(bytes[0x27C], 2);  // editCMonth
    ASSERT_EQ(bytes[0x280], 31); // editCDay

    struct Case
    {
        std::vector<std::string> args;
        int status;
    };
    // The first three leave the creation time switch off and succeed. Turning it on makes preview
    // and run refuse, and the last case shows that replacing day 31 with 28 is enough to be
    // accepted again.
    const std::vector<Case> cases = {
        {{"list", "--format", out / "feb.fmt", dir.path()}, 0},
        {{"save-format", "--format", out / "feb.fmt", out / "copy.fmt"}, 0},
        {{"preview", "--format", out / "feb.fmt", dir.path()}, 0},
        {{"preview", "--format", out / "feb.fmt", "--set", "ckboxCTime=1", dir.path()}, 2},
        {{"run", "--format", out / "feb.fmt", "--set", "ckboxCTime=1", dir.path()}, 2},
        {{"preview", "--format", out / "feb.fmt", "--set", "ckboxCTime=1", "--set", "editCDay=28", dir.path()}, 0},
    };
    // Taken before the loop to show that the refused run renamed nothing.
    const FolderSnapshot files = snapshot(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ProgramResult result = runCli(c.args);
        EXPECT_EQ(result.status, c.status) << result.err;
        if (c.status != 0) {
            // The year 2009 and the zero time were never set here; they are the defaults stored
            // beside the month and day.
            EXPECT_NE(result.err.find("作成日時の変更: 2009/2/31 0:0:0 は正しい日付と時刻ではありません。"),
                      std::string::npos)
                << result.err;
        }
    }
    EXPECT_EQ(snapshot(dir.path()), files);
    // copy.fmt was made by the second case of the loop.
    EXPECT_EQ(readFile(out / "copy.fmt"), readFile(out / "feb.fmt")) << "saved back as it was stored";
}

// Loaded start numbers go through the rule typed ones do.
TEST_F(SaveFormat, LoadedStartNumbersFollowTheChangeRule)
{
    ASSERT_EQ(runCli({"save-format", out / "n.fmt"}).status, 0);
    std::string bytes = readFile(out / "n.fmt").value();
    const std::string big = "12345";
    // Texts are stored as a length byte followed by their characters, so the length 5 goes at
    // 0x081 and the digits start at 0x082. Overwriting the same number of bytes keeps the file's
    // size unchanged.
    bytes[0x081] = static_cast<char>(big.size()); // editSNo
    bytes.replace(0x082, big.size(), big);
    bytes[0x242] = 0; // editSubSNo, empty
    writeFile(out / "n.fmt", bytes);

    const ProgramResult preview = runCli({"preview", "--format", out / "n.fmt", dir.path(), "zeta.txt"});
    ASSERT_EQ(preview.status, 0) << preview.err;
    // 12345 is lowered to the limit of 10000 and reported, yet the command still succeeds.
    EXPECT_EQ(splitTabs(preview.out).at(0), "10000.txt");
    EXPECT_NE(preview.err.find("editSNo=12345: 10001以上は入力できません。"), std::string::npos) << preview.err;

    ASSERT_EQ(runCli({"save-format", "--format", out / "n.fmt", out / "again.fmt"}).status, 0);
    const std::string again = readFile(out / "again.fmt").value();
    // The corrected values are what gets saved: length 5 with 10000, and the empty sub start
    // number as length 1 with 0. The literals are split because a hex escape would otherwise take
    // the following digits as part of itself.
    EXPECT_EQ(again.substr(0x081, 6), std::string("\x05") + "10000");
    EXPECT_EQ(again.substr(0x242, 2), std::string("\x01") + "0");
}

TEST_F(SaveFormat, ReplacesWholeOrNotAtAll)
{
    writeFile(out / "a.fmt", "old");
    const ProgramResult saved = runCli({"save-format", "--set", "cbboxFName=x", out / "a.fmt"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(readFile(out / "a.fmt").value().size(), kFormatFileSize);

    // The folder "missing" was never created, so the save fails with status 1, unlike the refusals
    // below, which give 2.
    const ProgramResult failed = runCli({"save-format", out / "missing/b.fmt"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("エラーが発生しました。\n変換設定データを保存できません。\nファイルまたはフォルダが見つかりません。"),
              std::string::npos)
        << failed.err;

    // Saving replaces the file: anything but a file stays as it is.
    ASSERT_EQ(::mkfifo((out / "fifo").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("a.fmt", (out / "link").c_str()), 0);
    // The link is refused although it points to a regular file, so the target's own type doesn't
    // decide.
    for (const std::string& path : {out.path(), out / "fifo", out / "link"}) {
        SCOPED_TRACE(path);
        const ProgramResult refused = runCli({"save-format", path});
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.err.find("通常のファイルではないため保存しません。"), std::string::npos) << refused.err;
    }
    // Also shows that neither the failed save nor the refused ones left a temporary file behind.
    EXPECT_EQ(snapshot(out.path()).size(), 3u) << "a.fmt, the FIFO and the link";
    EXPECT_TRUE(S_ISFIFO(statOf(out / "fifo").st_mode));
    EXPECT_TRUE(S_ISLNK(statOf(out / "link").st_mode));
}

// What the file can't hold as given is told on standard error, and saved as it can be.
TEST_F(SaveFormat, WarnsOfTextsTheFileCannotHold)
{
    const ProgramResult saved = runCli({"save-format", "--set", "cbboxFName=" + std::string(120, 'x'), "--set",
                                        "cbboxBName=😀", "--set", "cbboxOldStr=日本", out / "w.fmt"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    // The whole list is compared, so the third text, 日本, must cause no warning. The 120 letters
    // exceed the 100 byte limit, and the emoji is replaced; neither stops the save.
    EXPECT_EQ(splitLines(saved.err),
              (std::vector<std::string>{"cbboxFName: 100 バイトを超える部分を切り捨てて保存します。",
                                        "cbboxBName: 変換設定ファイルに書けない文字を置き換えて保存します。"}));
    EXPECT_EQ(readFile(out / "w.fmt").value().size(), kFormatFileSize);
}

} // namespace
} // namespace zenkaru::test
