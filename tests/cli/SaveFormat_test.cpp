#include <ctime>
#include <gtest/gtest.h>

#include "support/CommandRunner.h"
#include "support/Files.h"
#include "support/TempFolder.h"
#include "support/Times.h"

#include "storage/FormatFile.h"

namespace zenkaru::test {
namespace {

std::vector<std::string> WithSets(std::vector<std::string> args, const std::vector<std::string>& sets)
{
    for (const std::string& set : sets) {
        args.insert(args.end() - 1, {"--set", set});
    }
    return args;
}

class SaveFormat : public ::testing::Test
{
protected:
    void SetUp() override
    {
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
    EXPECT_EQ(snapshot(out.path()).size(), 1u) << "no temporary file left behind";

    const ProgramResult direct = runCli(WithSets({"preview", dir.path()}, sets));
    const ProgramResult loaded = runCli({"preview", "--format", out / "trip.fmt", dir.path()});
    ASSERT_EQ(direct.status, 0) << direct.err;
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_EQ(loaded.out, direct.out);
    EXPECT_EQ(splitLines(loaded.out).size(), 2u) << "the loaded filter lists the two .txt/.TXT files";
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
    ASSERT_TRUE(ReadWriteFormatFile(out / "expected.fmt", 1, settings));
    EXPECT_EQ(readFile(out / "trip.fmt"), readFile(out / "expected.fmt"));
    EXPECT_EQ(readFile(out / "trip.fmt").value().size(), kFormatFileSize);

    // --set goes over the loaded file.
    const ProgramResult over = runCli({"preview", "--format", out / "trip.fmt", "--set", "editSNo=9", "--set",
                                       "ckboxSubNo=0", dir.path(), "zeta.txt"});
    ASSERT_EQ(over.status, 0) << over.err;
    EXPECT_EQ(splitTabs(over.out).front(), "旅行_0009zeta-b.dat");
}

// A loaded "now" box fills its row with the moment of loading, and a "zero" box then zeroes the
// time of day; the applied time is taken from the fields after that.
TEST_F(SaveFormat, LoadedNowBoxFillsTheFields)
{
    const ProgramResult saved =
        runCli({"save-format", "--set", "editCYear=2020", "--set", "editCHour=5", out / "now.fmt"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    std::string bytes = readFile(out / "now.fmt").value();
    ASSERT_EQ(bytes.size(), kFormatFileSize);
    bytes[656] = 1; // ckboxCTime
    bytes[657] = 1; // ckboxCNowTime
    bytes[658] = 1; // ckboxCZero
    writeFile(out / "now.fmt", bytes);

    const std::time_t before = std::time(nullptr);
    const ProgramResult loaded = runCli({"preview", "--format", out / "now.fmt", dir.path(), "zeta.txt"});
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    const std::string created = splitTabs(loaded.out).at(1);
    EXPECT_TRUE(created == localDayText(before) + " 00:00:00" || created == localDayText(after) + " 00:00:00")
        << created;
}

TEST_F(SaveFormat, ReplacesWholeOrNotAtAll)
{
    writeFile(out / "a.fmt", "old");
    const ProgramResult saved = runCli({"save-format", "--set", "cbboxFName=x", out / "a.fmt"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(readFile(out / "a.fmt").value().size(), kFormatFileSize);

    const ProgramResult failed = runCli({"save-format", out / "missing/b.fmt"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("エラーが発生しました。\n変換設定データを保存できません。\nNo such file or directory"),
              std::string::npos)
        << failed.err;

    const ProgramResult folder = runCli({"save-format", out.path()});
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(snapshot(out.path()).size(), 1u) << "nothing but a.fmt";
}

} // namespace
} // namespace zenkaru::test
