#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/CommandRunner.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace zenkaru::test {
namespace {

// Runs without --log keep their journals in the history folder; history lists them and undo --last
// takes back the newest that is not undone yet.
TEST(History, ListsTheRunsAndUndoesTheLastOneNotUndone)
{
    StateFolder state;
    TempFolder first;
    TempFolder second;
    writeFile(first / "a.txt", "A");
    writeFile(second / "b.txt", "B");
    writeFile(second / "c.txt", "C");

    EXPECT_EQ(runCli({"history"}).out, "") << "no runs yet";
    EXPECT_EQ(runCli({"undo", "--last"}).err, "元に戻せる変換ログがありません。\n");

    ASSERT_EQ(runCli({"run", "--set", "cbboxFName=x", first.path()}).status, 0);
    writeFile(second / "x000.txt", "taken");
    // x000.txt is no target: it stays, and b.txt cannot take its name.
    ASSERT_EQ(runCli({"run", "--set", "cbboxFName=x", second.path(), "b.txt", "c.txt"}).status, 1);

    const ProgramResult history = runCli({"history"});
    EXPECT_EQ(history.status, 0);
    const std::vector<std::string> lines = splitLines(history.out);
    ASSERT_EQ(lines.size(), 2u) << history.out;
    const std::vector<std::string> firstRun = splitTabs(lines[0]);
    const std::vector<std::string> secondRun = splitTabs(lines[1]);
    ASSERT_EQ(firstRun.size(), 7u);
    EXPECT_EQ(firstRun[1], first.path());
    EXPECT_EQ(std::vector<std::string>(firstRun.begin() + 2, firstRun.end() - 1),
              (std::vector<std::string>{"1", "1", "0", "完了"}));
    EXPECT_EQ(std::vector<std::string>(secondRun.begin() + 1, secondRun.end() - 1),
              (std::vector<std::string>{second.path(), "2", "1", "1", "完了"}));
    EXPECT_TRUE(secondRun.back().starts_with(state.runs() + "/")) << secondRun.back();
    EXPECT_EQ(secondRun[0].size(), 19u) << "yyyy/mm/dd hh:nn:ss";

    const ProgramResult undo = runCli({"undo", "--last"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(snapshot(second.path()), (FolderSnapshot{{"b.txt", "B"}, {"c.txt", "C"}, {"x000.txt", "taken"}}));
    EXPECT_EQ(snapshot(first.path()), (FolderSnapshot{{"x000.txt", "A"}}));
    EXPECT_EQ(splitTabs(splitLines(runCli({"history"}).out).at(1)).at(5), "元に戻し済み");

    EXPECT_EQ(runCli({"undo", "--last"}).status, 0);
    EXPECT_EQ(snapshot(first.path()), (FolderSnapshot{{"a.txt", "A"}}));
    EXPECT_EQ(runCli({"undo", "--last"}).status, 2);

    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"undo"}, std::vector<std::string>{"undo", "--last", "x.log"},
          std::vector<std::string>{"history", "x"}, std::vector<std::string>{"run", "--force", first.path()}}) {
        EXPECT_EQ(runCli(bad).status, 2) << ::testing::PrintToString(bad);
    }
}

// An undo that fails for a row leaves the run partly undone, with its counts; once the obstacle is
// gone, undo --last takes it again and puts back only the rest. -z ends each record with a NUL.
TEST(History, APartlyUndoneRunIsRetriedForTheRowsThatFailed)
{
    StateFolder state;
    TempFolder dir;
    writeFile(dir / "a", "A");
    writeFile(dir / "b", "B");
    ASSERT_EQ(runCli({"run", "--set", "cbboxFName=x", dir.path()}).status, 0);
    writeFile(dir / "a", "in the way");
    const ProgramResult first = runCli({"undo", "--last"});
    EXPECT_EQ(first.status, 1);
    EXPECT_NE(first.err.find(dir / "x000" + ": 同じ名前のファイルまたはフォルダがすでにあります。"), std::string::npos)
        << "the failed row and its reason: " << first.err;
    EXPECT_EQ(splitTabs(splitLines(runCli({"history"}).out).at(0)).at(5), "一部元に戻し済み(1/2)");

    ::unlink((dir / "a").c_str());
    const ProgramResult second = runCli({"undo", "--last"});
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(snapshot(dir.path()), (FolderSnapshot{{"a", "A"}, {"b", "B"}}));
    const ProgramResult nul = runCli({"history", "-z"});
    ASSERT_FALSE(nul.out.empty());
    EXPECT_EQ(nul.out.back(), '\0');
    EXPECT_EQ(nul.out.find('\n'), std::string::npos);
    EXPECT_EQ(splitTabs(nul.out.substr(0, nul.out.size() - 1)).at(5), "元に戻し済み");
}

// On a terminal a name can't move the cursor or recolour the screen; scripts get the bytes, or
// NUL-ended records with -z.
TEST(Output, ControlCharactersOnATerminalAndNulEndedRecords)
{
    TempFolder dir;
    writeFile(dir / "bell\a\x1b[31m.txt", "");
    writeFile(dir / "plain.txt", "");

    const ProgramResult piped = runCli({"list", dir.path()});
    EXPECT_NE(piped.out.find("bell\a\x1b[31m.txt\t"), std::string::npos);
    const ProgramResult terminal = runCliOnTerminal({"list", dir.path()});
    EXPECT_EQ(terminal.status, 0);
    EXPECT_NE(terminal.out.find("bell??[31m.txt\t"), std::string::npos) << terminal.out;
    EXPECT_EQ(terminal.out.find('\x1b'), std::string::npos);

    const ProgramResult nul = runCli({"preview", "-z", "--set", "rdgpMode=4", "--set", "cbboxFName=n\n", dir.path()});
    EXPECT_EQ(nul.status, 0);
    ASSERT_EQ(std::count(nul.out.begin(), nul.out.end(), '\0'), 2);
    EXPECT_TRUE(nul.out.starts_with("n\nbell\a\x1b[31m.txt\t")) << nul.out;
    EXPECT_EQ(runCli({"run", "-z", dir.path()}).status, 2);

    const ProgramResult run = runCliOnTerminal({"run", "--set", "rdgpMode=4", "--set", "cbboxFName=r_", dir.path()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("/r_bell??[31m.txt\t"), std::string::npos) << run.out;
}

// Linux file systems take no creation time: the command says so once, and the log tells the truth.
TEST(CreationTime, OneWarningAndTheRealTimeInTheLog)
{
    TempFolder dir;
    writeFile(dir / "a", "");
    writeFile(dir / "b", "");
    const ProgramResult run =
        runCli({"run", "--set", "rdgpMode=4", "--set", "cbboxFName=c_", "--set", "ckboxCTime=1", dir.path()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(splitLines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find("作成日時は変更しません"), std::string::npos) << run.err;
    const std::vector<std::string> fields = splitTabs(splitLines(run.out).at(0));
    EXPECT_EQ(fields.at(0).substr(0, 17), "1 RENAME       0 ") << "no time was written";
    EXPECT_EQ(fields.at(4), creationText(dir / "c_a"));
}

} // namespace
} // namespace zenkaru::test
