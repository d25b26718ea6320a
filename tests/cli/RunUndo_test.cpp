/*
 * Checks that a run and its undo cancel out, on real files in temporary folders. Each test runs
 * the program with a log, compares the folders, the printed lines and the log, which is also the
 * journal, and most then pass that log to undo. Two tests stop after the run and look at the
 * journal or the times in its lines. The last one damages a log and requires undo to refuse it
 * before touching any file.
 */
#include <array>
#include <ctime>
#include <filesystem>
#include <map>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/CommandRunner.h"
#include "support/Files.h"
#include "support/TempFolder.h"
#include "support/Times.h"

namespace zenkaru::test {
namespace {

using Tree = FolderSnapshot;
// A tree entry with this content stands for a folder instead of a file.
constexpr const char* kFolder = kFolderContent;

// One run with everything expected of it. The source tree serves twice: it is built before the run
// and must be found again after the undo.
struct RunScenario
{
    const char* title;
    Tree source;
    std::vector<std::string> sets;
    // Adds --dest with a second folder; otherwise the new names stay in the source folder.
    bool toDest;
    std::vector<std::string> names; // empty: the whole source list
    Tree sourceAfter;
    Tree destAfter;
    // The exit status of the run: 1 when a row failed, even if others succeeded.
    int runStatus;
    std::vector<std::string> logHeads; // operation, its text, result and time mode of each log line
    const char* summary;
    const char* undoCounts; // the four count lines of the undo message
};

// Builds a flat tree: a folder entry is created empty, and entries are direct children of the
// given folder.
void MakeTree(const std::string& folder, const Tree& tree)
{
    for (const auto& [name, content] : tree) {
        if (content == kFolder) {
            std::filesystem::create_directory(folder + "/" + name);
        } else {
            writeFile(folder + "/" + name, content);
        }
    }
}

// A journal without its own lines: a log as the log window saves it.
std::string withoutJournalLines(const std::string& journal)
{
    std::string log;
    for (const std::string& line : splitLines(journal)) {
        // Journal lines start with "#" or ">". The lines kept still end in a carriage return, so
        // adding the newline restores their "\r\n".
        if (!line.starts_with("#") && !line.starts_with(">")) {
            log += line + "\n";
        }
    }
    return log;
}

// Every operation, a placeholder, a failure and a chain of renames; undo must give back the
// folders exactly as they were.
TEST(RunThenUndo, RestoresEveryName)
{
    // In the chain, undo must work backwards: ab returns to a first, because abb can't become ab
    // while that name is taken. A placeholder uses number 2 but has no log line and is not
    // counted, so y.txt becomes n003.txt and the total stays 2. In the failing case a.txt can't
    // become the existing t1.txt, while b.txt still gets t2.txt; the undo skips the first row and
    // puts back the second.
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
        // New folders for each scenario keep one case's files out of the next. The log has its own
        // folder, so it is neither a target nor part of the compared trees.
        TempFolder source;
        TempFolder dest;
        TempFolder logs;
        MakeTree(source.path(), s.source);

        std::vector<std::string> args = {"run", "--log", logs / "run.log"};
        for (const std::string& set : s.sets) {
            args.insert(args.end(), {"--set", set});
        }
        if (s.toDest) {
            args.insert(args.end(), {"--dest", dest.path()});
        }
        // The folder separates the options from the names; with no names after it, the whole
        // source list is used.
        args.push_back(source.path());
        args.insert(args.end(), s.names.begin(), s.names.end());

        const ProgramResult run = runCli(args);
        EXPECT_EQ(run.status, s.runStatus) << run.err;
        EXPECT_EQ(snapshot(source.path()), s.sourceAfter);
        // Checked even without --dest, when the second folder must stay empty.
        EXPECT_EQ(snapshot(dest.path()), s.destAfter);

        std::vector<std::string> lines = splitLines(run.out);
        // One line for each expected head, then the summary. It must hold before the loop below,
        // which uses the same index for both lists.
        ASSERT_EQ(lines.size(), s.logHeads.size() + 1) << run.out;
        EXPECT_EQ(lines.back(), s.summary);
        // The summary is printed but is not in the log, so it has to go before the texts are
        // compared.
        lines.pop_back();
        std::string logText;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // A head is 16 characters wide, whether it holds "RENAME ERROR" or padding, and a
            // space follows it.
            EXPECT_EQ(lines[i].substr(0, 17), s.logHeads[i] + " ");
            // Printed lines end in a newline alone, those in the log in "\r\n".
            logText += lines[i] + "\r\n";
        }
        const std::string journal = readFile(logs / "run.log").value();
        EXPECT_EQ(withoutJournalLines(journal), logText) << "the journal holds the printed lines, and its own";
        EXPECT_TRUE(journal.starts_with("#ZENKARU-JOURNAL\t1\t")) << journal;
        EXPECT_NE(journal.find("\r\n#END\t"), std::string::npos) << journal;
        EXPECT_EQ(snapshot(logs.path()).size(), 1u) << "no temporary file left beside the log";

        const ProgramResult undo = runCli({"undo", logs / "run.log"});
        EXPECT_EQ(undo.status, 0) << undo.err;
        EXPECT_EQ(undo.out, std::string("ファイル名を元に戻しました。\n\n") + s.undoCounts + "\n");
        // This holds for the failed row too: it never left its old name, so skipping it is enough.
        EXPECT_EQ(snapshot(source.path()), s.source);
        // Undoing a copy removes the copy, and undoing a move takes the file back; either way
        // nothing remains here.
        EXPECT_TRUE(snapshot(dest.path()).empty());
        // The undo's own steps follow the run's, written ahead, then its end.
        const std::string undone = readFile(logs / "run.log").value();
        // Starting with the unchanged journal shows that undo appends to the log and rewrites none
        // of it.
        EXPECT_TRUE(undone.starts_with(journal + "#UNDO\t")) << undone;
        EXPECT_NE(undone.find("\r\n#UNDONE\t"), std::string::npos) << undone;

        // The end mark of the first undo makes a second one an error instead of a repeat that
        // could move files wrongly.
        const ProgramResult again = runCli({"undo", logs / "run.log"});
        EXPECT_EQ(again.status, 2);
        EXPECT_NE(again.err.find("すでに元に戻されています"), std::string::npos) << again.err;
    }
}

TEST(RunThenUndo, PutsBackTheModificationTime)
{
    TempFolder dir;
    writeFile(dir / "t.txt", "T");
    // Set after the write, which would otherwise leave the current time.
    setModificationTime(dir / "t.txt", localSeconds(2001, 2, 3, 4, 5, 6));

    // The log lies in the same folder as the file; naming t.txt keeps the run to that one target.
    // Minute and second are not set and come out as 00.
    const ProgramResult run = runCli({"run", "--log", dir / "log", "--set", "rdgpMode=4", "--set", "cbboxFName=x",
                                      "--set", "ckboxUTime=1", "--set", "editUYear=2024", "--set", "editUMonth=7",
                                      "--set", "editUDay=8", "--set", "editUHour=9", dir.path(), "t.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(statOf(dir / "xt.txt").st_mtime, localSeconds(2024, 7, 8, 9, 0, 0));
    // The new modification time is the last field of the log line, hence the tab before it and the
    // newline after it.
    EXPECT_NE(run.out.find("\t2024/07/08 09:00:00\n"), std::string::npos) << run.out;

    const ProgramResult undo = runCli({"undo", dir / "log"});
    ASSERT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(statOf(dir / "t.txt").st_mtime, localSeconds(2001, 2, 3, 4, 5, 6));
}

// Keeps empty fields, so a line with n tabs gives n + 1 fields: "a", two tabs and "b" give "a", ""
// and "b". An empty line gives one empty field.
std::vector<std::string> tabFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
        fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    return fields;
}

// The whole list is listed by names only and each file read just before its step: every log line
// still carries the times the listing shows for its row (a file, a link, a folder), in the planned
// order and row by row.
TEST(RunThenUndo, EachLineHasItsRowsTimesAsTheListShowsThem)
{
    for (const bool strict : {false, true}) {
        SCOPED_TRACE(strict ? "row by row" : "planned");
        TempFolder dir;
        for (int i = 0; i < 30; ++i) {
            const std::string name = "f" + std::to_string(i) + ".jpg";
            writeFile(dir / name, std::string(static_cast<std::size_t>(i), 'x'));
            // Each file has its own year, so a time taken from another row can't match. File 0
            // gets 1990/01/01 00:00:00 and file 29 gets 2019/06/30 05:29:29; all the days exist in
            // their months.
            setModificationTime(dir / name, localSeconds(1990 + i, 1 + i % 12, 1 + i, i % 24, i, i));
        }
        ASSERT_EQ(::symlink("f1.jpg", (dir / "link.jpg").c_str()), 0);
        std::filesystem::create_directory(dir / "sub");
        // Used for both the listing and the run, so that both cover the same rows; ckboxDspFld=1
        // brings in the folder.
        const std::vector<std::string> sets = {"--set", "ckboxDspFld=1", "--set", "cbboxFName=n"};

        std::vector<std::string> args = {"list"};
        args.insert(args.end(), sets.begin(), sets.end());
        args.push_back(dir.path());
        const ProgramResult list = runCli(args);
        ASSERT_EQ(list.status, 0) << list.err;
        // name -> "created\tmodified"
        std::map<std::string, std::string> times;
        for (const std::string& line : splitLines(list.out)) {
            const std::vector<std::string> fields = tabFields(line);
            ASSERT_EQ(fields.size(), 5u) << line;
            times[fields[0]] = fields[3] + "\t" + fields[4];
        }
        // Thirty files, the link and the folder.
        ASSERT_EQ(times.size(), 32u);

        // The listing's arguments are used again with only the command changed.
        args.front() = "run";
        if (strict) {
            // Goes right behind the command, ahead of the other options.
            args.insert(args.begin() + 1, "--strict-order");
        }
        const ProgramResult run = runCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        std::size_t lines = 0;
        for (const std::string& line : splitLines(run.out)) {
            const std::vector<std::string> fields = tabFields(line);
            if (fields.size() != 6) {
                continue; // the summary
            }
            ++lines;
            // The first field holds the head and then the old path; filename() keeps what follows
            // the last slash, which drops both the head and the folder.
            const std::string oldName = std::filesystem::path(fields[0]).filename();
            ASSERT_TRUE(times.contains(oldName)) << line;
            EXPECT_EQ(fields[1] + "\t" + fields[2], times[oldName]) << line;
            // No time switch is set, so the times after the rename must equal those before it.
            EXPECT_EQ(fields[4] + "\t" + fields[5], times[oldName]) << line;
        }
        // Lines without six fields are skipped above; this count makes sure that no row was lost
        // that way.
        EXPECT_EQ(lines, 32u) << run.out;
    }
}

// The journal names the file each row held before its step, taken from the listing: for the whole
// sorted list and for NAMEs in an order of their own, every row's file is its own, found again at
// its new name (a rename keeps the file).
TEST(RunThenUndo, TheJournalNamesEachRowsOwnFile)
{
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "NAMEs" : "whole list");
        TempFolder dir;
        TempFolder logs;
        std::vector<std::string> args = {"run",          "--log", logs / "run.log", "--set",
                                         "cbboxFName=r", "--set", "editKeta=3",     dir.path()};
        // Made in an order that is neither the sorted one nor, likely, the folder's.
        for (int i = 0; i < 40; ++i) {
            // 17 and 40 have no common factor, so the 40 steps give each number once, in the order
            // 0, 17, 34, 11 and so on.
            const std::string name = "f" + std::to_string((i * 17) % 40) + ".txt";
            writeFile(dir / name, name);
            if (named) {
                // The names follow the folder already in args and keep this mixed order, which the
                // run must not confuse with the sorted list.
                args.push_back(name);
            }
        }
        const ProgramResult run = runCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> lines = splitLines(readFile(logs / "run.log").value());
        for (std::string& line : lines) {
            // Lines of the journal end in "\r\n"; without this the last field would keep the
            // carriage return.
            std::erase(line, '\r');
        }
        int checked = 0;
        // Starts at 1 because each step is checked together with the line before it.
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (!lines[i].starts_with("> ")) {
                continue;
            }
            ASSERT_TRUE(lines[i - 1].starts_with("#PRE\t")) << lines[i - 1];
            const std::vector<std::string> pre = splitTabs(lines[i - 1]);
            const std::vector<std::string> texts = splitTabs(lines[i]);
            ASSERT_EQ(texts.size(), 6u) << lines[i];
            // Field 3 is the new path. The run is over, so this reads the renamed file, whose
            // device and inode numbers must be those noted before its step.
            const struct stat now = statOf(texts[3]);
            EXPECT_EQ(pre.at(1), std::to_string(now.st_dev)) << texts[3];
            EXPECT_EQ(pre.at(2), std::to_string(now.st_ino)) << texts[3];
            ++checked;
        }
        // Without this count the test would pass if no step line were found at all.
        EXPECT_EQ(checked, 40);
    }
}

// A log that does not read whole changes nothing and names its line.
TEST(Undo, DamagedLogTouchesNothing)
{
    TempFolder dir;
    writeFile(dir / "a.txt", "A");
    writeFile(dir / "b.txt", "B");
    // The logs share the folder with the files, so the two names are given to keep the run off
    // them.
    const ProgramResult run = runCli({"run", "--log", dir / "good.log", "--set", "rdgpMode=4", "--set", "cbboxFName=z_",
                                      dir.path(), "a.txt", "b.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    // A log as the window saves it still undoes; so must its damaged forms refuse.
    const std::string good = withoutJournalLines(readFile(dir / "good.log").value());
    // Includes the "\r\n" in the first line.
    const std::size_t firstLineEnd = good.find("\r\n") + 2;
    const std::string firstLine = good.substr(0, firstLineEnd);
    const std::vector<std::string> fields = splitTabs(firstLine);
    const std::string oldCreated = fields.at(1);

    struct Damage
    {
        const char* title;
        std::string text;
        // The line number expected after the log's path in the error: the good log has two lines,
        // so the added one is the third.
        const char* lineTag;
    };
    std::string badTime = good;
    // Replaces the first match, which is in the first line, with a month 13 and a day 45: the
    // shape of a time, but no date.
    badTime.replace(badTime.find(oldCreated), oldCreated.size(), "2009/13/45 00:00:00");
    const std::array damages = {
        Damage{"a line that is no log line", good + "not a log line\r\n", ":3:"},
        Damage{"an old time that is no date", badTime, ":1:"},
    };

    for (const Damage& d : damages) {
        SCOPED_TRACE(d.title);
        writeFile(dir / "bad.log", d.text);
        // Taken after the bad log is written, so that the log itself is no difference.
        const Tree withLog = snapshot(dir.path());
        const ProgramResult undo = runCli({"undo", dir / "bad.log"});
        EXPECT_EQ(undo.status, 2);
        EXPECT_EQ(undo.out, "");
        EXPECT_NE(undo.err.find(dir / "bad.log" + d.lineTag), std::string::npos) << undo.err;
        // Both logs also hold a valid row; it must not be undone either, so the whole log has to
        // be read before the first step.
        EXPECT_EQ(snapshot(dir.path()), withLog);
    }

    const ProgramResult missing = runCli({"undo", dir / "missing.log"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("ログファイルを読み込めません。"), std::string::npos) << missing.err;
    // The renamed file is still there: a log that can't be read leaves the earlier run in place.
    EXPECT_TRUE(snapshot(dir.path()).contains("z_a.txt"));
}

} // namespace
} // namespace zenkaru::test
