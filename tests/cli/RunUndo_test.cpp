#include "CliRunner.h"

#include <array>
#include <ctime>
#include <filesystem>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zenkaru::test {
namespace {

using Tree = std::map<std::string, std::string>;
constexpr const char* kFolder = "<folder>";

struct RunScenario
{
    const char* title;
    Tree source;
    std::vector<std::string> sets;
    bool toDest;
    std::vector<std::string> names; // empty: the whole source list
    Tree sourceAfter;
    Tree destAfter;
    int runStatus;
    std::vector<std::string> logHeads; // operation, its text, result and time mode of each log line
    const char* summary;
    const char* undoCounts; // the four count lines of the undo message
};

void MakeTree(const std::string& folder, const Tree& tree)
{
    for (const auto& [name, content] : tree) {
        if (content == kFolder) {
            std::filesystem::create_directory(folder + "/" + name);
        } else {
            WriteFile(folder + "/" + name, content);
        }
    }
}

// Every operation, a placeholder, a failure and a chain of renames; undo must give back the
// folders exactly as they were.
TEST(RunThenUndo, RestoresEveryName)
{
    const std::array scenarios = {
        RunScenario{"a chain: ab becomes abb, then a takes the freed ab",
                    {{"a", "A"}, {"ab", "AB"}, {"c.txt", "C"}},
                    {"rdgpMode=3", "cbboxOldStr=a", "cbboxNewStr=ab"},
                    false,
                    {"ab", "a"},
                    {{"abb", "AB"}, {"ab", "A"}, {"c.txt", "C"}},
                    {},
                    0,
                    {"1 RENAME       0", "1 RENAME       0"},
                    "処理対象 2 件    変換済 2 件    未変換 0 件",
                    "処理対象 2 件\nスキップ 0 件\n変換成功 2 件\n変換失敗 0 件"},
        RunScenario{"copy into another folder, with a placeholder",
                    {{"x.txt", "X"}, {"y.txt", "Y"}},
                    {"ckboxDelete=0", "cbboxFName=n", "editSNo=1"},
                    true,
                    {"x.txt", "", "y.txt"},
                    {{"x.txt", "X"}, {"y.txt", "Y"}},
                    {{"n001.txt", "X"}, {"n003.txt", "Y"}},
                    0,
                    {"0 COPY         0", "0 COPY         0"},
                    "処理対象 2 件    変換済 2 件    未変換 0 件",
                    "処理対象 2 件\nスキップ 0 件\n変換成功 2 件\n変換失敗 0 件"},
        RunScenario{"move the whole source list into another folder",
                    {{"q.jpg", "Q"}, {"P.jpg", "P"}},
                    {"cbboxFName=m", "editKeta=1", "editSNo=1"},
                    true,
                    {},
                    {},
                    {{"m1.jpg", "P"}, {"m2.jpg", "Q"}},
                    0,
                    {"2 MOVE         0", "2 MOVE         0"},
                    "処理対象 2 件    変換済 2 件    未変換 0 件",
                    "処理対象 2 件\nスキップ 0 件\n変換成功 2 件\n変換失敗 0 件"},
        RunScenario{"a new name that exists fails and is skipped by undo",
                    {{"a.txt", "A"}, {"b.txt", "B"}, {"t1.txt", "T"}},
                    {"cbboxFName=t", "editKeta=1", "editSNo=1", "ckboxUTime=1"},
                    false,
                    {"a.txt", "b.txt"},
                    {{"a.txt", "A"}, {"t1.txt", "T"}, {"t2.txt", "B"}},
                    {},
                    1,
                    {"1 RENAME ERROR 0", "1 RENAME       2"},
                    "処理対象 2 件    変換済 1 件    未変換 1 件",
                    "処理対象 2 件\nスキップ 1 件\n変換成功 1 件\n変換失敗 0 件"},
        RunScenario{"a folder is renamed even when the run copies",
                    {{"Dir", kFolder}, {"f.txt", "F"}},
                    {"ckboxDelete=0", "rdgpMode=4", "cbboxFName=new_"},
                    false,
                    {"Dir"},
                    {{"new_Dir", kFolder}, {"f.txt", "F"}},
                    {},
                    0,
                    {"1 RENAME       0"},
                    "処理対象 1 件    変換済 1 件    未変換 0 件",
                    "処理対象 1 件\nスキップ 0 件\n変換成功 1 件\n変換失敗 0 件"},
    };

    for (const RunScenario& s : scenarios) {
        SCOPED_TRACE(s.title);
        TempDir source;
        TempDir dest;
        TempDir logs;
        MakeTree(source.path(), s.source);

        std::vector<std::string> args = {"run", "--log", logs / "run.log"};
        for (const std::string& set : s.sets) {
            args.insert(args.end(), {"--set", set});
        }
        if (s.toDest) {
            args.insert(args.end(), {"--dest", dest.path()});
        }
        args.push_back(source.path());
        args.insert(args.end(), s.names.begin(), s.names.end());

        const CliResult run = RunCli(args);
        EXPECT_EQ(run.status, s.runStatus) << run.err;
        EXPECT_EQ(Snapshot(source.path()), s.sourceAfter);
        EXPECT_EQ(Snapshot(dest.path()), s.destAfter);

        std::vector<std::string> lines = SplitLines(run.out);
        ASSERT_EQ(lines.size(), s.logHeads.size() + 1) << run.out;
        EXPECT_EQ(lines.back(), s.summary);
        lines.pop_back();
        std::string logText;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].substr(0, 17), s.logHeads[i] + " ");
            logText += lines[i] + "\r\n";
        }
        EXPECT_EQ(ReadFile(logs / "run.log"), logText) << "the log file holds the printed lines";
        EXPECT_EQ(Snapshot(logs.path()).size(), 1u) << "no temporary file left beside the log";

        const CliResult undo = RunCli({"undo", logs / "run.log"});
        EXPECT_EQ(undo.status, 0) << undo.err;
        EXPECT_EQ(undo.out, std::string("ファイル名を元に戻しました。\n\n") + s.undoCounts + "\n");
        EXPECT_EQ(Snapshot(source.path()), s.source);
        EXPECT_TRUE(Snapshot(dest.path()).empty());
    }
}

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1;
    return std::mktime(&fields);
}

std::time_t ModificationTime(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 ? info.st_mtime : 0;
}

TEST(RunThenUndo, PutsBackTheModificationTime)
{
    TempDir dir;
    WriteFile(dir / "t.txt", "T");
    const timespec times[2] = {{0, UTIME_OMIT}, {LocalTime(2001, 2, 3, 4, 5, 6), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "t.txt").c_str(), times, 0), 0);

    const CliResult run = RunCli({"run", "--log", dir / "log", "--set", "rdgpMode=4", "--set", "cbboxFName=x", "--set",
                                  "ckboxUTime=1", "--set", "editUYear=2024", "--set", "editUMonth=7", "--set",
                                  "editUDay=8", "--set", "editUHour=9", dir.path(), "t.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ModificationTime(dir / "xt.txt"), LocalTime(2024, 7, 8, 9, 0, 0));
    EXPECT_NE(run.out.find("\t2024/07/08 09:00:00\n"), std::string::npos) << run.out;

    const CliResult undo = RunCli({"undo", dir / "log"});
    ASSERT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(ModificationTime(dir / "t.txt"), LocalTime(2001, 2, 3, 4, 5, 6));
}

// A log that does not read whole changes nothing and names its line.
TEST(Undo, DamagedLogTouchesNothing)
{
    TempDir dir;
    WriteFile(dir / "a.txt", "A");
    WriteFile(dir / "b.txt", "B");
    const CliResult run = RunCli({"run", "--log", dir / "good.log", "--set", "rdgpMode=4", "--set", "cbboxFName=z_",
                                  dir.path(), "a.txt", "b.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string good = ReadFile(dir / "good.log");
    const std::size_t firstLineEnd = good.find("\r\n") + 2;
    const std::string firstLine = good.substr(0, firstLineEnd);
    const std::vector<std::string> fields = SplitTabs(firstLine);
    const std::string oldCreated = fields.at(1);

    struct Damage
    {
        const char* title;
        std::string text;
        const char* lineTag;
    };
    std::string badTime = good;
    badTime.replace(badTime.find(oldCreated), oldCreated.size(), "2009/13/45 00:00:00");
    const std::array damages = {
        Damage{"a line that is no log line", good + "not a log line\r\n", ":3:"},
        Damage{"an old time that is no date", badTime, ":1:"},
    };

    for (const Damage& d : damages) {
        SCOPED_TRACE(d.title);
        WriteFile(dir / "bad.log", d.text);
        const Tree withLog = Snapshot(dir.path());
        const CliResult undo = RunCli({"undo", dir / "bad.log"});
        EXPECT_EQ(undo.status, 2);
        EXPECT_EQ(undo.out, "");
        EXPECT_NE(undo.err.find(dir / "bad.log" + d.lineTag), std::string::npos) << undo.err;
        EXPECT_EQ(Snapshot(dir.path()), withLog);
    }

    const CliResult missing = RunCli({"undo", dir / "missing.log"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("ログファイルを読み込めません。"), std::string::npos) << missing.err;
    EXPECT_TRUE(Snapshot(dir.path()).contains("z_a.txt"));
}

} // namespace
} // namespace zenkaru::test
