// Real faults against the command line: killed processes, full disks, hostile names and logs.
// Each case ends by showing that no file was lost.
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "support/CommandRunner.h"
#include "support/Faults.h"
#include "support/Files.h"
#include "support/TempFolder.h"
#include "support/Times.h"

namespace zenkaru::test {
namespace {

// The line break before #END makes this match only at the start of a line, not inside a file name.
// A journal that cannot be read counts as empty, so it has no end marker either.
bool holdsEndMarker(const std::string& journal)
{
    return readFile(journal).value_or("").find("\r\n#END\t") != std::string::npos;
}

// Counts the whole file system that holds the folder, not the folder alone: with 1,000 blocks of
// 4,096 bytes and 900 free, the result is 409,600. Callers therefore compare it with an earlier
// reading. A failed statfs gives 0.
std::uint64_t usedBytes(const std::string& folder)
{
    struct statfs info = {};
    if (::statfs(folder.c_str(), &info) != 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(info.f_blocks - info.f_bfree) * static_cast<std::uint64_t>(info.f_bsize);
}

// Kills the child once `ready`; false when it ended by itself first.
bool killWhen(RunningCli& child, const std::function<bool()>& ready)
{
    // The child is waited for only if the signal was sent. Requiring -SIGKILL as its result rules
    // out a child that finished by itself just before the signal reached it.
    return signalWhen(child, SIGKILL, ready) && child.wait() == -SIGKILL;
}

// Declared ahead because the two types need each other: Fault holds a pointer to a member of
// FaultTest, and FaultTest takes Fault as its test parameter.
class FaultTest;

struct Fault
{
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // and underscores, as GoogleTest requires.
    const char* name;
    void (FaultTest::*check)();
};

// GoogleTest builds a new fixture for each entry of kFaults, so every case starts with empty
// folders of its own. The case methods are public so that the table, which stands outside the
// class, can take their addresses.
class FaultTest : public ::testing::TestWithParam<Fault>
{
public:
    void killedRenameIsUndoneWhole();
    void killedChainInsideABlockIsUndoneWhole();
    void journalWriteFailureStopsTheRun();
    void namesWithTabsAndLineBreaks();
    void logPlacesTheRunWouldHarm();
    void copyUndoKeepsWhatMayBeTheOnlyFile();
    void foreignLogsAreRefused();
    void whatIsNoLogFileIsNotRead();
    void modeFiveChangesOnlyTheTimes();
    void moveKeepsOwnerModeLinksAndAttributes();
    void linksStayLinks();
    void killedCopyLeavesNoFile();

protected:
    StateFolder state;
    TempFolder src;
    TempFolder dst;
    // Kept apart from src so that a journal is neither picked up as a file to rename nor seen in
    // the snapshots of src.
    TempFolder logs;
};

// The one test body; which method runs depends on the parameter. A failed ASSERT returns only from
// that method, so code added after the call would still run.
TEST_P(FaultTest, LosesNoFile)
{
    (this->*GetParam().check)();
}

void FaultTest::killedRenameIsUndoneWhole()
{
    // 20,000 files keep the run busy long enough to be caught partway.
    const std::vector<std::string> names = makeNumberedFiles(src.path(), 20'000);
    const std::string journal = logs / "run.log";
    // The machine may be slow to look: a run that ends before it is killed is tried again.
    bool killed = false;
    // The journal of the last attempt has to go first: a run refuses a log file that already
    // exists, and its old size would make the kill condition true at once.
    for (int attempt = 0; attempt < 3 && !killed; ++attempt) {
        ::unlink(journal.c_str());
        RunningCli run({"run", "--log", journal, "--set", "cbboxFName=new_", "--set", "editKeta=5", src.path()});
        // Ready once the journal passes 262,144 bytes, which shows that many rows are recorded.
        // Until the file exists stat fails, which counts as not ready.
        killed = killWhen(run, [&] {
            struct stat info = {};
            return ::stat(journal.c_str(), &info) == 0 && info.st_size > 256 * 1024;
        });
        if (!killed) {
            // The run got to its end, so a complete undo with status 0 is expected, and it brings
            // back the original names for the next attempt.
            ASSERT_EQ(runCli({"undo", journal}).status, 0);
        }
    }
    ASSERT_TRUE(killed) << "the run always ended before it could be killed";
    ASSERT_FALSE(holdsEndMarker(journal));
    const FolderSnapshot halfway = snapshot(src.path());
    // Without this the test could pass on a run killed before its first rename, where undo has
    // nothing to do.
    ASSERT_NE(halfway, numberedSnapshot(names));

    const ProgramResult undo = runCli({"undo", journal});
    EXPECT_EQ(undo.status, 1) << "a journal cut short is reported";
    EXPECT_NE(undo.err.find("変換ログは途中で終わっています。記録されていた "), std::string::npos) << undo.err;
    // Names and contents both have to match, so a file restored under another file's name would be
    // noticed.
    EXPECT_EQ(snapshot(src.path()), numberedSnapshot(names));
}

// Every name taken again at once (f00000 to f00001, ..., f19999 to f20000, made from the end), killed
// while a block of rows has its intents in the journal and not yet its outcomes: each of that block's
// rows is settled by the file its intent named, so undo brings every file back to its own name.
void FaultTest::killedChainInsideABlockIsUndoneWhole()
{
    const std::vector<std::string> names = makeNumberedFiles(src.path(), 20'000);
    const std::string journal = logs / "run.log";
    // Returns the last line that was written whole; text after the final line break is a line the
    // kill cut short and is ignored. For "A\r\nB\r\nC" the last break is at 4 and the one before
    // it at 1, so the result is the one character from 3: "B".
    auto lastLine = [&] {
        const std::string text = readFile(journal).value_or("");
        const std::size_t end = text.rfind("\r\n");
        if (end == std::string::npos) {
            // No complete line yet. The empty string matches neither prefix tested below, so the
            // attempt counts as missed.
            return std::string();
        }
        const std::size_t start = text.rfind("\r\n", end == 0 ? 0 : end - 1);
        return text.substr(start == std::string::npos ? 0 : start + 2,
                           end - (start == std::string::npos ? 0 : start + 2));
    };
    bool insideBlock = false;
    // More attempts than for the plain rename, because being killed is not enough here: the kill
    // also has to fall between a block's intents and its outcomes, which is a matter of timing.
    for (int attempt = 0; attempt < 5 && !insideBlock; ++attempt) {
        ::unlink(journal.c_str());
        RunningCli run({"run", "--log", journal, "--set", "cbboxFName=f", "--set", "editSNo=1", "--set", "editKeta=5",
                        src.path()});
        const bool killed = killWhen(run, [&] {
            struct stat info = {};
            return ::stat(journal.c_str(), &info) == 0 && info.st_size > 512 * 1024;
        });
        const std::string last = lastLine();
        // Intent lines begin with "> ". When one of them, or a #PRE line, is the last whole line,
        // no outcome was written after it.
        insideBlock = killed && (last.starts_with("> ") || last.starts_with("#PRE"));
        if (!insideBlock) {
            // The status is left unchecked because both ways of missing are fine: the run may have
            // ended, or been killed between two blocks. What counts is that the files are back
            // before the next attempt, which the next line requires.
            runCli({"undo", journal});
            ASSERT_EQ(snapshot(src.path()), numberedSnapshot(names));
        }
    }
    ASSERT_TRUE(insideBlock) << "never killed while a block's outcomes were missing";
    ASSERT_FALSE(holdsEndMarker(journal));
    ASSERT_NE(snapshot(src.path()), numberedSnapshot(names));

    const ProgramResult undo = runCli({"undo", journal});
    EXPECT_EQ(undo.status, 1) << "a journal cut short is reported";
    EXPECT_EQ(snapshot(src.path()), numberedSnapshot(names));
}

// Makes the journal run out of room in two ways, by a limit on file size and by a full file
// system, and expects the run to stop instead of renaming files it cannot record.
void FaultTest::journalWriteFailureStopsTheRun()
{
    SmallTmpfs small("64k");
    struct Place
    {
        const char* title;
        std::string journal;
        // 48 * 1024 is 49,152 bytes, about 24 for each of the 2,000 rows, too few for rows that
        // hold full paths. The 64k tmpfs leaves about 32 a row and needs no limit.
        rlim_t sizeLimit; // 0: none
    };
    std::vector<Place> places = {{"file size limit", logs / "run.log", 48 * 1024}};
    if (small.mounted()) {
        places.push_back({"full tmpfs", small / "run.log", 0});
    } else {
        std::printf("full tmpfs case skipped: cannot mount a tmpfs here (needs CAP_SYS_ADMIN)\n");
    }
    for (const Place& place : places) {
        SCOPED_TRACE(place.title);
        const std::vector<std::string> names = makeNumberedFiles(src.path(), 2'000);
        ProgramResult run;
        {
            // Held in an inner scope so that the limit object is gone before the undo, which has
            // to write records of its own. It stays empty for the tmpfs, where the disk itself is
            // the limit.
            std::optional<FileSizeLimit> limit;
            if (place.sizeLimit != 0) {
                limit.emplace(place.sizeLimit);
                ASSERT_TRUE(limit->set());
            }
            run =
                runCli({"run", "--log", place.journal, "--set", "cbboxFName=new_", "--set", "editKeta=5", src.path()});
        }
        // Status 1, not 2: files had already been renamed when the fault came, whereas 2 stands
        // for a refusal before any change.
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("変換ログを書き込めないため、変換処理を途中で止めました。"), std::string::npos)
            << run.err;
        const FolderSnapshot stopped = snapshot(src.path());
        // An equal count shows that no file vanished or was overwritten at the moment of stopping;
        // the two checks after it show that the stop came partway through the rows.
        EXPECT_EQ(stopped.size(), names.size());
        EXPECT_TRUE(stopped.contains(names.back())) << "the run stopped before the last row";
        EXPECT_FALSE(stopped.contains(names.front())) << "and after the first";

        // An undo makes no step it could not record first: on the full disk it stops (having recorded
        // every step it made), and continues from a copy of its record where there is room.
        const ProgramResult undo = runCli({"undo", place.journal});
        std::string journal = place.journal;
        // Either result is allowed, since it depends on whether the undo finds room to record its
        // steps. If it stops, the number of files must still be the same and the message must
        // speak of recording.
        if (undo.status != 0) {
            EXPECT_EQ(snapshot(src.path()).size(), names.size()) << undo.err;
            EXPECT_NE(undo.err.find("記録でき"), std::string::npos) << undo.err;
            journal = logs / "moved.log";
            // The copy carries the steps the first undo recorded as well as the run's, so the
            // second undo can go on from where the first one stopped.
            std::filesystem::copy_file(place.journal, journal);
            const ProgramResult moved = runCli({"undo", journal});
            // Status 0 or 1 will do, as the journal was cut short. Only 2 would mean that the
            // copied journal was refused.
            EXPECT_NE(moved.status, 2) << moved.err;
        }
        // Reached by both paths, so the files must be whole again whether one undo was enough or
        // two were needed.
        EXPECT_EQ(snapshot(src.path()), numberedSnapshot(names));
        ::unlink((logs / "moved.log").c_str());
        // Emptied and made again because the next place creates its numbered files in the same
        // folder.
        std::filesystem::remove_all(src.path());
        std::filesystem::create_directory(src.path());
        ::unlink(place.journal.c_str());
    }
}

void FaultTest::namesWithTabsAndLineBreaks()
{
    // The characters that could break a log of tab-separated lines: a tab, a line feed, a carriage
    // return and the backslash. The last name also holds a real backslash followed by t, which
    // must not come back as a tab.
    const FolderSnapshot files = {{"a\tb.txt", "1"}, {"c\nd.txt", "2"}, {"e\\f.txt", "3"}, {"g\rh\\t.txt", "4"}};
    for (const auto& [name, content] : files) {
        writeFile(src / name, content);
    }
    struct Cleaning
    {
        // Each entry is passed after a --set of its own.
        std::vector<std::string> sets;
        FolderSnapshot after;
    };
    const Cleaning cleanings[] = {
        {{"rdgpMode=4", "cbboxFName=new_"},
         {{"new_a\tb.txt", "1"}, {"new_c\nd.txt", "2"}, {"new_e\\f.txt", "3"}, {"new_g\rh\\t.txt", "4"}}},
        // Cleaning the tab out of a name; the other names stay as they are, which is no failure.
        {{"rdgpMode=3", "cbboxOldStr=\t", "cbboxNewStr=_"},
         {{"a_b.txt", "1"}, {"c\nd.txt", "2"}, {"e\\f.txt", "3"}, {"g\rh\\t.txt", "4"}}},
    };
    // Both cleanings start from the same names, because the undo at the end of each pass restores
    // them.
    for (const Cleaning& c : cleanings) {
        std::vector<std::string> args = {"run", "--log", logs / "run.log"};
        for (const std::string& set : c.sets) {
            args.insert(args.end(), {"--set", set});
        }
        args.push_back(src.path());
        const ProgramResult run = runCli(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(snapshot(src.path()), c.after);
        // Four rows and one further line. A line break printed as it is would split a row and
        // raise the count.
        EXPECT_EQ(splitLines(run.out).size(), 5u) << "one line per row, escaped";
        // Inside the name the tab is written as a backslash and t, while the real tab after the
        // name still separates the columns.
        EXPECT_NE(run.out.find(src.path() + "/a\\tb.txt\t"), std::string::npos) << run.out;
        // The carriage return becomes \r and the backslash is doubled, which keeps a backslash and
        // t in a name distinct from an escaped tab.
        EXPECT_NE(run.out.find(src.path() + "/g\\rh\\\\t.txt\t"), std::string::npos) << run.out;

        const ProgramResult undo = runCli({"undo", logs / "run.log"});
        EXPECT_EQ(undo.status, 0) << undo.err;
        // Undo knows the names only from the log, so this shows that the escapes are read back
        // exactly.
        EXPECT_EQ(snapshot(src.path()), files);
        ::unlink((logs / "run.log").c_str());
    }
}

void FaultTest::logPlacesTheRunWouldHarm()
{
    writeFile(src / "a.txt", "A");
    writeFile(src / "b.txt", "B");
    writeFile(logs / "notes.txt", "my notes");
    // An older journal of another run, and one that is itself a file of the run.
    writeFile(logs / "old.log", "#ZENKARU-JOURNAL\t1\t2024/01/01 00:00:00\t/x\t/x\r\n");
    // It starts like a journal so that, with --force, the refusal must come from its being a file
    // of the run and not from its content.
    writeFile(src / "c.log", "#ZENKARU-JOURNAL\t1\t2024/01/01 00:00:00\t/x\t/x\r\n");
    struct Refusal
    {
        std::vector<std::string> log;
        const char* message;
    };
    // Two rules are tried. An existing file is refused, and --force lifts that only for a journal.
    // A path the run reads or creates is refused even with --force: 000.txt and 001.txt do not
    // exist yet but are names the run would give, and "/./001.txt" shows that another spelling of
    // the path does not get past the check.
    const std::array refusals = {
        Refusal{{"--log", logs / "notes.txt"}, "ログファイルがすでにあります。上書きしません。"},
        Refusal{{"--log", logs / "notes.txt", "--force"}, "変換ログではないため上書きしません。"},
        Refusal{{"--log", logs / "old.log"}, "ログファイルがすでにあります。"},
        Refusal{{"--log", src / "000.txt"}, "変換するファイルと同じ名前のログファイルには記録できません。"},
        Refusal{{"--log", src / "c.log", "--force"}, "変換するファイルと同じ名前のログファイルには記録できません。"},
        Refusal{{"--log", src.path() + "/./001.txt"}, "変換するファイルと同じ名前"},
        Refusal{{"--log", logs / "missing/run.log"}, "ログファイルを保存できません。"},
        Refusal{{"--log", src.path()}, "ログファイルがすでにあります。"},
    };
    const FolderSnapshot sources = snapshot(src.path());
    // The log folder is watched as well, since a refused run must not empty or alter the file it
    // was pointed at.
    const FolderSnapshot logFiles = snapshot(logs.path());
    for (const Refusal& r : refusals) {
        std::vector<std::string> args = {"run"};
        args.insert(args.end(), r.log.begin(), r.log.end());
        args.push_back(src.path());
        SCOPED_TRACE(::testing::PrintToString(args));
        const ProgramResult run = runCli(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
        EXPECT_EQ(snapshot(src.path()), sources);
        EXPECT_EQ(snapshot(logs.path()), logFiles);
    }
    EXPECT_FALSE(exists(state.runs())) << "nor was a journal begun in the history";

    // An older journal may be written again when asked.
    const ProgramResult again = runCli({"run", "--log", logs / "old.log", "--force", src.path(), "a.txt"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(exists(src / "000.txt"));
    // The old journal held only its header, so a row for a.txt proves that this run was recorded
    // in it.
    EXPECT_NE(readFile(logs / "old.log").value().find("/a.txt\t"), std::string::npos);
}

// Undoing a copy means deleting it, which is right only while the original is there and the copy
// is as the run left it. Each of the three files stands for one case: original gone, copy changed
// since, and neither.
void FaultTest::copyUndoKeepsWhatMayBeTheOnlyFile()
{
    for (const char* name : {"deleted.txt", "edited.txt", "kept.txt"}) {
        writeFile(src / name, name);
    }
    // ckboxDelete=0 leaves the originals in place, so the run copies instead of moving.
    const ProgramResult run = runCli({"run", "--log", logs / "copy.log", "--set", "ckboxDelete=0", "--set",
                                      "rdgpMode=4", "--set", "cbboxFName=c_", "--dest", dst.path(), src.path()});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(snapshot(dst.path()).size(), 3u);
    ::unlink((src / "deleted.txt").c_str());
    // Longer than what was copied, 12 bytes against 10, so the copy differs in size as well as in
    // content.
    writeFile(dst / "c_edited.txt", "edited since");

    const ProgramResult undo = runCli({"undo", logs / "copy.log"});
    EXPECT_EQ(undo.status, 1);
    // One success is c_kept.txt, deleted because its original is still there. The two failures are
    // copies left alone on purpose, and they are why the status is 1.
    EXPECT_NE(undo.out.find("変換成功 1 件\n変換失敗 2 件"), std::string::npos) << undo.out;
    EXPECT_EQ(snapshot(dst.path()),
              (FolderSnapshot{{"c_deleted.txt", "deleted.txt"}, {"c_edited.txt", "edited since"}}));
    EXPECT_EQ(snapshot(src.path()), (FolderSnapshot{{"edited.txt", "edited.txt"}, {"kept.txt", "kept.txt"}}));
}

void FaultTest::foreignLogsAreRefused()
{
    writeFile(src / "a", "A");
    writeFile(src / "b", "B");
    ASSERT_EQ(runCli({"run", "--log", logs / "run.log", src.path(), "a", "b"}).status, 0);
    // Keeps only the rows of results, without the lines that begin with # or >. What remains has
    // no header, intents or end marker, and this is the form the altered logs below are made from.
    std::string saved;
    for (const std::string& line : splitLines(readFile(logs / "run.log").value())) {
        if (!line.starts_with("#") && !line.starts_with(">")) {
            saved += line + "\n";
        }
    }
    const std::string folder = src.path();
    // Works on a copy of the saved rows and replaces the first match or all of them. The search
    // goes on behind the inserted text, so a replacement that contains the searched text is not
    // replaced again.
    auto changed = [&](const std::string& from, const std::string& to, bool all) {
        std::string text = saved;
        for (std::size_t at = text.find(from); at != std::string::npos;
             at = all ? text.find(from, at + to.size()) : std::string::npos) {
            text.replace(at, from.size(), to);
        }
        return text;
    };
    struct Foreign
    {
        const char* title;
        std::string text;
        const char* message;
    };
    const Foreign logsToRefuse[] = {
        {"relative paths", changed(folder + "/", "", true), ":1: 絶対パスでないファイル名があるため、元に戻せません。"},
        {"a \"..\" step", changed(folder + "/001", folder + "/../x/001", false), ":2: \"..\" を含むファイル名"},
        {"rows of two folders", changed(folder + "/b", logs.path() + "/b", false),
         ":2: 変換前のファイルが一つのフォルダにないため、元に戻せません。"},
    };
    const FolderSnapshot before = snapshot(src.path());
    for (const Foreign& f : logsToRefuse) {
        SCOPED_TRACE(f.title);
        writeFile(logs / "foreign.log", f.text);
        const ProgramResult undo = runCli({"undo", logs / "foreign.log"});
        EXPECT_EQ(undo.status, 2);
        EXPECT_NE(undo.err.find(f.message), std::string::npos) << undo.err << f.text;
        EXPECT_EQ(snapshot(src.path()), before);
    }
    // The saved log itself undoes, from any folder.
    writeFile(logs / "saved.log", saved);
    EXPECT_EQ(runCli({"undo", logs / "saved.log"}).status, 0);
    EXPECT_EQ(snapshot(src.path()), (FolderSnapshot{{"a", "A"}, {"b", "B"}}));
}

// Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends, so a command
// that simply read its log would hang or fill memory. Both must be refused for what they are.
void FaultTest::whatIsNoLogFileIsNotRead()
{
    ASSERT_EQ(::mkfifo((logs / "fifo").c_str(), 0644), 0);
    for (const std::string& path : {logs / "fifo", std::string("/dev/zero"), logs.path()}) {
        SCOPED_TRACE(path);
        const auto start = std::chrono::steady_clock::now();
        const ProgramResult undo = runCli({"undo", path});
        EXPECT_EQ(undo.status, 2);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "refused, not read";
        // A folder is reported as a log that cannot be read, the other two as not being regular
        // files.
        EXPECT_NE(
            undo.err.find(path == logs.path() ? "ログファイルを読み込めません。" : "通常のファイルではありません。"),
            std::string::npos)
            << undo.err;
    }
}

void FaultTest::modeFiveChangesOnlyTheTimes()
{
    const std::vector<std::string> names = makeNumberedFiles(src.path(), 5);
    for (const std::string& name : names) {
        // A fixed old time, different from both the moment of creation and the new value, so that
        // the change and its undo can each be seen.
        setModificationTime(src / name, localSeconds(2001, 2, 3, 4, 5, 6));
    }
    // Only the date is given. The hour, minute and second keep their initial values, and the
    // checks below expect midnight.
    const ProgramResult run =
        runCli({"run", "--log", logs / "times.log", "--set", "rdgpMode=5", "--set", "ckboxUTime=1", "--set",
                "editUYear=2024", "--set", "editUMonth=7", "--set", "editUDay=8", src.path()});
    EXPECT_EQ(run.status, 0) << run.err;
    // All five rows count as converted although no name changes, because the new time is itself
    // the conversion.
    EXPECT_NE(run.out.find("処理対象 5 件    変換済 5 件    未変換 0 件"), std::string::npos) << run.out;
    EXPECT_EQ(snapshot(src.path()), numberedSnapshot(names));
    for (const std::string& name : names) {
        EXPECT_EQ(statOf(src / name).st_mtime, localSeconds(2024, 7, 8)) << name;
    }

    const ProgramResult undo = runCli({"undo", logs / "times.log"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    for (const std::string& name : names) {
        // The journal has to hold each file's earlier time for this to work; st_mtime compares it
        // to the second.
        EXPECT_EQ(statOf(src / name).st_mtime, localSeconds(2001, 2, 3, 4, 5, 6)) << name;
    }
}

void FaultTest::moveKeepsOwnerModeLinksAndAttributes()
{
    // Holds a second hard link to the file. It lies outside src so that the run handles one file
    // only, while the link count of 2 would drop to 1 if the file were copied and the original
    // deleted.
    TempFolder other;
    writeFile(src / "a.dat", "bytes");
    // Giving a file to another owner normally takes root rights, and without them the case fails
    // here. A copy made by the test's own user would not have this owner by itself.
    ASSERT_EQ(::chown((src / "a.dat").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod((src / "a.dat").c_str(), 0640), 0);
    ASSERT_EQ(::link((src / "a.dat").c_str(), (other / "second-name").c_str()), 0);
    const bool attributes = ::setxattr((src / "a.dat").c_str(), "user.zenkaru", "kept", 4, 0) == 0;
    if (!attributes) {
        std::printf("extended attributes not checked: the file system here takes no user attributes\n");
    }
    const struct stat before = statOf(src / "a.dat");

    const ProgramResult run = runCli({"run", "--log", logs / "move.log", "--set", "rdgpMode=4", "--set",
                                      "cbboxFName=m_", "--dest", dst.path(), src.path()});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_NE(run.out.find("2 MOVE   "), std::string::npos) << run.out;
    // The order matters: the first pass checks the moved file and ends by undoing the move, so the
    // second pass finds the file at its old path and checks it after the undo.
    for (const std::string& path : {dst / "m_a.dat", src / "a.dat"}) {
        SCOPED_TRACE(path);
        const struct stat moved = statOf(path);
        EXPECT_EQ(moved.st_ino, before.st_ino) << "one rename, not a copy";
        EXPECT_EQ(moved.st_uid, 65534u);
        EXPECT_EQ(moved.st_gid, 65534u);
        // The mask drops the file type bits, leaving the permissions and the set-ID and sticky
        // bits.
        EXPECT_EQ(moved.st_mode & 07777, 0640u);
        EXPECT_EQ(moved.st_nlink, 2u);
        if (attributes) {
            // The attribute is stored as 4 bytes without a terminator. The zeros in this array end
            // the string for the comparison below.
            char value[8] = {};
            EXPECT_EQ(::getxattr(path.c_str(), "user.zenkaru", value, sizeof value), 4);
            EXPECT_STREQ(value, "kept");
        }
        if (path == dst / "m_a.dat") {
            ASSERT_EQ(runCli({"undo", logs / "move.log"}).status, 0);
            EXPECT_FALSE(exists(dst / "m_a.dat"));
        }
    }
}

void FaultTest::linksStayLinks()
{
    SmallTmpfs small("1m");
    // Within one file system a move can be a rename; across two, rename fails and the link has to
    // be made anew. Both must give the same result.
    std::vector<std::pair<std::string, std::string>> destinations = {{"one file system", dst.path()}};
    if (small.mounted()) {
        destinations.emplace_back("another file system", small / "");
    } else {
        std::printf("moves across file systems not checked: cannot mount a tmpfs here (needs CAP_SYS_ADMIN)\n");
    }
    writeFile(src / "target.txt", "T");
    // The target is relative, so the link leads nowhere once it is in the destination. A run that
    // followed it would copy the text or fail, while the link itself can still be compared.
    ASSERT_EQ(::symlink("target.txt", (src / "link").c_str()), 0);
    const FolderSnapshot before = snapshot(src.path());
    for (const auto& [title, destination] : destinations) {
        SCOPED_TRACE(title);
        // The value goes to ckboxDelete, so "0" leaves the original link in place and "1" removes
        // it, which turns the copy into a move.
        for (const char* keep : {"0", "1"}) {
            const ProgramResult run =
                runCli({"run", "--log", logs / "link.log", "--set", "rdgpMode=4", "--set", "cbboxFName=l_", "--set",
                        std::string("ckboxDelete=") + keep, "--dest", destination, src.path(), "link"});
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(snapshot(destination).at("l_link"), std::string(kLinkContent) + "target.txt");
            EXPECT_EQ(exists(src / "link"), std::string(keep) == "0");
            ASSERT_EQ(runCli({"undo", logs / "link.log"}).status, 0);
            // Covers target.txt too: neither the run nor its undo may touch the file the link
            // points to.
            EXPECT_EQ(snapshot(src.path()), before);
            EXPECT_FALSE(exists(destination + "/l_link"));
            ::unlink((logs / "link.log").c_str());
        }
    }
}

void FaultTest::killedCopyLeavesNoFile()
{
    // Room for the whole 4 GiB copy, so that it cannot end early on a full disk. The copy goes to
    // memory, where its growth shows in the space used.
    SmallTmpfs small("6g");
    // Declared outside the branch below so that the folder in /dev/shm lasts until the end of the
    // test.
    std::unique_ptr<TempFolder> shm;
    std::string destination;
    if (small.mounted()) {
        destination = small / "";
    } else if (exists("/dev/shm")) {
        shm = std::make_unique<TempFolder>("/dev/shm");
        destination = shm->path();
    } else {
        GTEST_SKIP() << "no tmpfs to watch the copy grow in";
    }
    // A sparse source costs no disk; its copy is written out whole.
    const int fd = ::open((src / "big.bin").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    // 4 << 30 is 4,294,967,296 bytes. Growing an empty file with ftruncate leaves a hole, so none
    // of it is stored.
    ASSERT_EQ(::ftruncate(fd, off_t{4} << 30), 0);
    ::close(fd);
    // Other data may already lie on the file system, above all in /dev/shm, so only growth from
    // this reading counts.
    const std::uint64_t usedBefore = usedBytes(destination);

    RunningCli run({"run", "--log", logs / "copy.log", "--set", "ckboxDelete=0", "--set", "rdgpMode=4", "--set",
                    "cbboxFName=copy_", "--dest", destination, src.path()});
    // 64u << 20 is 67,108,864 bytes, 64 MiB or one part in 64 of the file: enough to show that
    // data is being written, with nearly all of the copy still to come.
    const bool killed = killWhen(run, [&] { return usedBytes(destination) > usedBefore + (64u << 20); });
    ASSERT_TRUE(killed) << "the copy ended before it could be killed";

    EXPECT_FALSE(exists(destination + "/copy_big.bin")) << "nothing under the final name";
    EXPECT_TRUE(TempFolder::namesIn(destination).empty()) << "nor under any other";
    // Measured after the child has ended. More than 64 MiB had been written, so falling below the
    // same mark means that the space was given back and is not held by a file without a name.
    EXPECT_LT(usedBytes(destination), usedBefore + (64u << 20)) << "the partial copy's space is free again";
    const std::string journal = readFile(logs / "copy.log").value();
    // The intent stands in the journal although the copy never finished, so it was written before
    // the copying and not after it.
    EXPECT_NE(journal.find("> 0 COPY         0 "), std::string::npos) << "its intent was recorded";
}

// A method of the fixture runs only if it is listed here, so a new case needs a declaration, a
// definition and an entry.
const Fault kFaults[] = {
    {"KilledDuringA20000FileRun", &FaultTest::killedRenameIsUndoneWhole},
    {"KilledInsideABlockOfAChainOf20000", &FaultTest::killedChainInsideABlockIsUndoneWhole},
    {"JournalWriteFailureMidRun", &FaultTest::journalWriteFailureStopsTheRun},
    {"TabAndLineBreakNames", &FaultTest::namesWithTabsAndLineBreaks},
    {"LogOntoAnExistingFileOrARunPath", &FaultTest::logPlacesTheRunWouldHarm},
    {"CopyUndoWithOriginalDeletedOrCopyEdited", &FaultTest::copyUndoKeepsWhatMayBeTheOnlyFile},
    {"MixedRelativeOrParentStepLog", &FaultTest::foreignLogsAreRefused},
    {"FifoOrDeviceGivenToUndo", &FaultTest::whatIsNoLogFileIsNotRead},
    {"ModeFiveWithNewTimes", &FaultTest::modeFiveChangesOnlyTheTimes},
    {"MoveWithinOneFileSystem", &FaultTest::moveKeepsOwnerModeLinksAndAttributes},
    {"SymbolicLinkMovedAndUndone", &FaultTest::linksStayLinks},
    {"KilledLargeCopy", &FaultTest::killedCopyLeavesNoFile},
};

// Uses each entry's name in place of its index, which gives tests such as
// Faults/FaultTest.LosesNoFile/KilledLargeCopy that can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& fault) { return std::string(fault.param.name); });

} // namespace
} // namespace zenkaru::test
