// Real faults against undo, the history and concurrent use: killed undos, journals that can't be
// written, logs undone twice, two processes on one folder, hand-made and hostile journals, SIGINT.
// Each case ends by showing that no file was lost or moved twice.
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/CommandRunner.h"
#include "support/Faults.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace zenkaru::test {
namespace {

// A run that swaps every file with another: the names given last to first, numbered from 0, so that
// f00000 and f09999 trade names, f00001 and f09998...
std::vector<std::string> swapRun(const std::string& folder, const std::vector<std::string>& names,
                                 const std::string& journal)
{
    std::vector<std::string> args = {"run",   "--log",      journal, "--set",     "cbboxFName=f",
                                     "--set", "editKeta=5", "--set", "editSNo=0", folder};
    args.insert(args.end(), names.rbegin(), names.rend());
    return args;
}

std::uint64_t sizeOf(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}


class UndoFaultTest;

struct UndoFault
{
    const char* name;
    void (UndoFaultTest::*check)();
};

class UndoFaultTest : public ::testing::TestWithParam<UndoFault>
{
public:
    void killedUndoContinuesAndNeverRepeatsAStep();
    void journalThatCantBeWrittenIsNotUndone();
    void savedLogUndoneTwice();
    void twoProcessesOnOneFolder();
    void handMadeLogNeverDeletes();
    void editedJournalNamingAnotherFolder();
    void sparseJournalOfATebibyte();
    void interruptedRunStopsAfterItsRow();
    void destinationNamingTheSourceInOtherWords();
    void exfatThroughFuse();
    void forceOntoALogStillWritten();

protected:
    StateFolder state;
    TempFolder src;
    TempFolder logs;
};

TEST_P(UndoFaultTest, LosesNoFile)
{
    (this->*GetParam().check)();
}

// Before, an undo killed between two swaps and run again made the finished swaps again and reported
// success: thousands of files ended under each other's names.
void UndoFaultTest::killedUndoContinuesAndNeverRepeatsAStep()
{
    const std::vector<std::string> names = makeNumberedFiles(src.path(), 10'000);
    const std::string journal = logs / "run.log";
    ASSERT_EQ(runCli(swapRun(src.path(), names, journal)).status, 0);
    ASSERT_EQ(readFile(src / "f00000"), "f09999");

    std::mt19937 random(std::random_device{}());
    bool finished = false;
    int kills = 0;
    for (int attempt = 0; attempt < 3 && !finished; ++attempt) {
        // Somewhere among the undo's steps, each of which adds two short lines; or at a random moment.
        const std::uint64_t at = sizeOf(journal) + std::uniform_int_distribution<std::uint64_t>(1, 300'000)(random);
        const auto moment = std::chrono::steady_clock::now() +
                            std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 200)(random));
        RunningCli undo({"undo", journal});
        finished = !signalWhen(undo, SIGKILL,
                               [&] { return sizeOf(journal) > at || std::chrono::steady_clock::now() > moment; });
        kills += undo.wait() == -SIGKILL ? 1 : 0;
        ASSERT_EQ(snapshot(src.path()).size(), names.size()) << "no file lost, kill " << attempt;
    }
    EXPECT_GT(kills, 0) << "every undo ended before it could be killed";
    // A kill that landed as the undo was ending finds it already recorded as undone.
    const ProgramResult last = runCli({"undo", journal});
    const bool alreadyUndone = last.status == 2 && last.err.find("すでに元に戻されています") != std::string::npos;
    EXPECT_TRUE(last.status == 0 || alreadyUndone) << last.err;
    if (finished) {
        EXPECT_TRUE(alreadyUndone) << last.err;
    }
    EXPECT_EQ(snapshot(src.path()), numberedSnapshot(names));
    const ProgramResult again = runCli({"undo", journal});
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("すでに元に戻されています"), std::string::npos) << again.err;
    EXPECT_EQ(snapshot(src.path()), numberedSnapshot(names));
}

// Before, the undo went ahead and only its "undone" mark failed, so a second undo swapped again.
void UndoFaultTest::journalThatCantBeWrittenIsNotUndone()
{
    SmallTmpfs small("1m");
    if (!small.mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here (needs CAP_SYS_ADMIN)";
    }
    const std::vector<std::string> names = makeNumberedFiles(src.path(), 2);
    const std::string journal = small / "run.log";
    ASSERT_EQ(runCli(swapRun(src.path(), names, journal)).status, 0);
    const FolderSnapshot swapped = snapshot(src.path());
    ASSERT_NE(swapped, numberedSnapshot(names));
    ASSERT_EQ(::mount(nullptr, (small / "").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    const ProgramResult undo = runCli({"undo", journal});
    EXPECT_EQ(undo.status, 2);
    EXPECT_NE(undo.err.find("元に戻したことを記録できないため、元に戻しません。"), std::string::npos) << undo.err;
    EXPECT_EQ(snapshot(src.path()), swapped) << "nothing touched";
    ASSERT_EQ(::mount(nullptr, (small / "").c_str(), nullptr, MS_REMOUNT, nullptr), 0);
    EXPECT_EQ(runCli({"undo", journal}).status, 0);
    EXPECT_EQ(snapshot(src.path()), numberedSnapshot(names));
}

// A saved log (the log's own format, no journal lines) holds no record of its undo: the undo keeps
// one of its own, so that a second undo of the same log does not swap the files back again.
void UndoFaultTest::savedLogUndoneTwice()
{
    // A swap as the log window saves it: a took b's name and b took a's.
    const std::string time = "2001/02/03 04:05:06";
    auto row = [&](const std::string& from, const std::string& to) {
        return "1 RENAME       0 " + src / from + "\t" + time + "\t" + time + "\t" + src / to + "\t" + time + "\t" +
               time + "\r\n";
    };
    writeFile(logs / "saved.log", row("a", "b") + row("b", "a"));
    writeFile(src / "a", "was b");
    writeFile(src / "b", "was a");
    const ProgramResult first = runCli({"undo", logs / "saved.log"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(snapshot(src.path()), (FolderSnapshot{{"a", "was a"}, {"b", "was b"}}));
    const ProgramResult second = runCli({"undo", logs / "saved.log"});
    EXPECT_EQ(second.status, 2);
    EXPECT_NE(second.err.find("すでに元に戻されています"), std::string::npos) << second.err;
    EXPECT_EQ(snapshot(src.path()), (FolderSnapshot{{"a", "was a"}, {"b", "was b"}})) << "not swapped back";
}

// Before, `undo --last` undid a run still running (which then overwrote the undo's mark), and a
// second run renamed in the same folder at the same time.
void UndoFaultTest::twoProcessesOnOneFolder()
{
    const std::vector<std::string> names = makeNumberedFiles(src.path(), 20'000);
    RunningCli run({"run", "--set", "cbboxFName=new_", "--set", "editKeta=5", src.path()});
    const std::string runs = state.runs();
    bool busy = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    ProgramResult undo;
    ProgramResult second;
    while (run.running() && std::chrono::steady_clock::now() < deadline && !busy) {
        std::error_code error;
        bool started = false;
        for (const auto& entry : std::filesystem::directory_iterator(runs, error)) {
            started = started || sizeOf(entry.path()) > 4096;
        }
        if (started) {
            // Held still while the others try, so that a slow machine cannot let it end first.
            run.kill(SIGSTOP);
            if (run.running()) {
                busy = true;
                undo = runCli({"undo", "--last"});
                second = runCli({"run", "--set", "cbboxFName=other_", src.path() + "/."});
            }
            run.kill(SIGCONT);
        }
    }
    const int status = run.wait();
    if (!busy) {
        GTEST_SKIP() << "the run ended before a second process could be tried";
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(undo.status, 2) << undo.err;
    EXPECT_NE(undo.err.find("別のプロセス"), std::string::npos) << undo.err;
    EXPECT_EQ(second.status, 2) << second.err;
    EXPECT_NE(second.err.find("このフォルダで変換処理"), std::string::npos) << second.err;
    const FolderSnapshot renamed = snapshot(src.path());
    EXPECT_EQ(renamed.size(), names.size());
    EXPECT_TRUE(renamed.contains("new_00000") && renamed.contains("new_19999"));
    EXPECT_EQ(runCli({"undo", "--last"}).status, 0);
    EXPECT_EQ(snapshot(src.path()), numberedSnapshot(names));
}

// Before, a one-row hand-made log deleted any file whose modification time it knew.
void UndoFaultTest::handMadeLogNeverDeletes()
{
    writeFile(src / "precious", "only copy");
    writeFile(src / "other", "other");
    const std::string time = modificationText(src / "precious");
    writeFile(logs / "hand.log", "0 COPY         0 " + src / "other" + "\t" + time + "\t" + time + "\t" +
                                     src / "precious" + "\t" + time + "\t" + time + "\r\n");
    const ProgramResult undo = runCli({"undo", logs / "hand.log"});
    EXPECT_EQ(undo.status, 1);
    EXPECT_NE(undo.out.find("コピーはそのまま残しました 1 件"), std::string::npos) << undo.out;
    EXPECT_EQ(readFile(src / "precious"), "only copy");
}

// Before, an edited journal renamed files in another folder than the one it was written for.
void UndoFaultTest::editedJournalNamingAnotherFolder()
{
    TempFolder other;
    const std::vector<std::string> names = makeNumberedFiles(src.path(), 2);
    ASSERT_EQ(runCli(swapRun(src.path(), names, logs / "run.log")).status, 0);
    // The rows edited to name another folder; the first line still names the run's.
    std::string text = readFile(logs / "run.log").value();
    const std::size_t firstLineEnd = text.find('\n');
    std::string rows = text.substr(firstLineEnd);
    for (std::size_t at = 0; (at = rows.find(src.path() + "/", at)) != std::string::npos;) {
        rows.replace(at, src.path().size(), other.path());
        at += other.path().size();
    }
    writeFile(logs / "edited.log", text.substr(0, firstLineEnd) + rows);
    writeFile(other / "f00000", "x");
    writeFile(other / "f00001", "y");
    const ProgramResult undo = runCli({"undo", logs / "edited.log"});
    EXPECT_EQ(undo.status, 2);
    EXPECT_NE(undo.err.find("フォルダの外のファイル名があるため"), std::string::npos) << undo.err;
    EXPECT_EQ(snapshot(other.path()), (FolderSnapshot{{"f00000", "x"}, {"f00001", "y"}}));
}

// Before, `history` and `undo --last` read the whole file and ended in std::bad_alloc.
void UndoFaultTest::sparseJournalOfATebibyte()
{
    std::filesystem::create_directories(state.runs());
    const std::string path = state.runs() + "/20240101-000000.log";
    writeFile(path, "#ZENKARU-JOURNAL\t1\t2024/01/01 00:00:00\t/nowhere\t/nowhere\t1704067200\r\n");
    if (::truncate(path.c_str(), 1LL << 40) != 0) {
        GTEST_SKIP() << "this file system takes no sparse file of 1 TiB";
    }
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult history = runCli({"history"});
    EXPECT_EQ(history.status, 0) << history.err;
    EXPECT_NE(history.out.find("記録途中"), std::string::npos) << history.out;
    const ProgramResult undo = runCli({"undo", "--last"});
    EXPECT_EQ(undo.status, 2) << undo.err;
    EXPECT_NE(undo.err.find("変換ログの行として読めません"), std::string::npos) << undo.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "not read to its end";
}

// SIGINT ends the run after its row, with the state 中止 and exit status 130; it undoes as usual.
// Both a swap of named files, so that a cycle may be under way when the signal comes, and the whole
// list, whose files are read on a second thread just ahead of their renames.
void UndoFaultTest::interruptedRunStopsAfterItsRow()
{
    const std::vector<std::string> names = makeNumberedFiles(src.path(), 20'000);
    const std::string journal = logs / "run.log";
    const std::vector<std::string> wholeList = {"run",   "--log",          journal, "--set",
                                                "cbboxFName=new_", "--set", "editKeta=5", src.path()};
    for (const std::vector<std::string>& args : {swapRun(src.path(), names, journal), wholeList}) {
        SCOPED_TRACE(args.size() > wholeList.size() ? "swap of named files" : "whole list");
        ::unlink(journal.c_str());
        RunningCli run(args);
        const bool sent = signalWhen(run, SIGINT, [&] { return sizeOf(journal) > 256 * 1024; });
        const int status = run.wait();
        if (!sent) {
            GTEST_SKIP() << "the run ended before it could be interrupted";
        }
        EXPECT_EQ(status, 130);
        const std::string text = readFile(journal).value();
        const std::size_t end = text.rfind("\r\n#END\t");
        ASSERT_NE(end, std::string::npos) << "the end marker is written";
        EXPECT_TRUE(text.ends_with("\t2\r\n")) << text.substr(end);
        const FolderSnapshot stopped = snapshot(src.path());
        EXPECT_EQ(stopped.size(), names.size());
        EXPECT_FALSE(stopped.contains(".zenkaru-swap")) << "a cycle completes its turn";
        EXPECT_NE(stopped, numberedSnapshot(names)) << "some rows were renamed";
        EXPECT_EQ(runCli({"undo", journal}).status, 0);
        EXPECT_EQ(snapshot(src.path()), numberedSnapshot(names));
    }
}

// Before, `preview --dest dir/` reported conflicts that `run` then carried out as a swap.
void UndoFaultTest::destinationNamingTheSourceInOtherWords()
{
    const std::vector<std::string> names = makeNumberedFiles(src.path(), 2);
    std::filesystem::create_directory_symlink(src.path(), logs / "link");
    for (const std::string& dest : {src.path() + "/", src.path() + "/.", logs / "link"}) {
        SCOPED_TRACE(dest);
        std::vector<std::string> preview = swapRun(src.path(), names, "");
        preview.erase(preview.begin(), preview.begin() + 3);
        preview.insert(preview.begin(), {"preview", "--dest", dest});
        const ProgramResult shown = runCli(preview);
        EXPECT_EQ(shown.status, 0) << "a swap is no conflict: " << shown.out;
        std::vector<std::string> run = preview;
        run.front() = "run";
        const ProgramResult done = runCli(run);
        EXPECT_EQ(done.status, 0) << done.out << done.err;
        EXPECT_NE(done.out.find("RENAME"), std::string::npos) << "the same folder: a rename, not a move";
        EXPECT_EQ(runCli({"undo", "--last"}).status, 0);
        EXPECT_EQ(snapshot(src.path()), numberedSnapshot(names));
    }
}

bool runs(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// What a command prints, its last line feed dropped; empty when it fails.
std::string outputOf(const std::string& command)
{
    std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        text += buffer;
    }
    if (::pclose(pipe) != 0) {
        return {};
    }
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

// An exFAT volume through FUSE, as a camera card is, for the object's lifetime: an image on a loop
// device (fuse-exfat takes only a block device when run as root).
class ExfatMount final
{
public:
    explicit ExfatMount(const TempFolder& scratch) : m_image(scratch / "card.img"), m_folder(scratch / "card")
    {
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            m_why = "/dev/fuse is missing";
            return;
        }
        if (!runs("command -v mkfs.exfat") || !runs("command -v mount.exfat-fuse")) {
            m_why = "exfatprogs or exfat-fuse is not installed (scripts/install-deps.sh)";
            return;
        }
        std::filesystem::create_directory(m_folder);
        if (!runs("truncate -s 16M " + m_image) || !runs("mkfs.exfat " + m_image)) {
            m_why = "no exFAT image could be made";
            return;
        }
        m_device = outputOf("losetup -f --show " + m_image);
        if (m_device.empty()) {
            m_why = "no loop device here";
            return;
        }
        if (!runs("mount.exfat-fuse " + m_device + " " + m_folder)) {
            m_why = "the machine allows no FUSE mount here";
            return;
        }
        m_mounted = true;
    }
    ~ExfatMount()
    {
        if (m_mounted && !runs("umount " + m_folder)) {
            runs("umount -l " + m_folder);
        }
        if (!m_device.empty()) {
            runs("losetup -d " + m_device);
        }
    }
    ExfatMount(const ExfatMount&) = delete;
    ExfatMount& operator=(const ExfatMount&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& why() const { return m_why; }
    const std::string& folder() const { return m_folder; }

private:
    std::string m_image;
    std::string m_folder;
    std::string m_device;
    std::string m_why;
    bool m_mounted = false;
};

// Before, every file rename on an exFAT volume through FUSE failed (EINVAL to RENAME_NOREPLACE, and
// no hard links), while preview showed nothing wrong.
void UndoFaultTest::exfatThroughFuse()
{
    const TempFolder scratch;
    const ExfatMount card(scratch);
    if (!card.mounted()) {
        GTEST_SKIP() << "no exFAT FUSE mount: " << card.why();
    }
    const std::string folder = card.folder() + "/DCIM";
    std::filesystem::create_directory(folder);
    const std::vector<std::string> names = makeNumberedFiles(folder, 4);
    const ProgramResult run = runCli(swapRun(folder, names, logs / "card.log"));
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(readFile(folder + "/f00000"), "f00003");
    EXPECT_NE(readFile(logs / "card.log").value().find("\r\n#FALLBACK\r\n"), std::string::npos)
        << "the journal tells which rows checked the name first";
    EXPECT_EQ(runCli({"undo", logs / "card.log"}).status, 0);
    EXPECT_EQ(snapshot(folder), numberedSnapshot(names));
}

// Before, --force onto a log that another run was still writing left both records unreadable.
void UndoFaultTest::forceOntoALogStillWritten()
{
    const std::vector<std::string> names = makeNumberedFiles(src.path(), 20'000);
    TempFolder other;
    writeFile(other / "x", "x");
    const std::string journal = logs / "run.log";
    RunningCli run({"run", "--log", journal, "--set", "cbboxFName=new_", "--set", "editKeta=5", src.path()});
    ProgramResult forced;
    bool tried = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!tried && run.running() && std::chrono::steady_clock::now() < deadline) {
        if (sizeOf(journal) > 4096 && run.running()) {
            tried = true;
            forced = runCli({"run", "--log", journal, "--force", "--set", "cbboxFName=y", other.path()});
        }
    }
    EXPECT_EQ(run.wait(), 0);
    if (!tried) {
        GTEST_SKIP() << "the run ended before a second one could be tried";
    }
    EXPECT_EQ(forced.status, 2) << forced.err;
    EXPECT_NE(forced.err.find("がこの変換ログを使用中です"), std::string::npos) << forced.err;
    EXPECT_EQ(snapshot(other.path()), (FolderSnapshot{{"x", "x"}}));
    EXPECT_EQ(runCli({"undo", journal}).status, 0) << "the first run's record is whole";
    EXPECT_EQ(snapshot(src.path()), numberedSnapshot(names));
}

const UndoFault kFaults[] = {
    {"KilledUndoContinues", &UndoFaultTest::killedUndoContinuesAndNeverRepeatsAStep},
    {"JournalThatCantBeWritten", &UndoFaultTest::journalThatCantBeWrittenIsNotUndone},
    {"SavedLogUndoneTwice", &UndoFaultTest::savedLogUndoneTwice},
    {"TwoProcessesOnOneFolder", &UndoFaultTest::twoProcessesOnOneFolder},
    {"HandMadeLogNeverDeletes", &UndoFaultTest::handMadeLogNeverDeletes},
    {"EditedJournalNamingAnotherFolder", &UndoFaultTest::editedJournalNamingAnotherFolder},
    {"SparseJournalOfATebibyte", &UndoFaultTest::sparseJournalOfATebibyte},
    {"InterruptedRun", &UndoFaultTest::interruptedRunStopsAfterItsRow},
    {"DestinationNamingTheSource", &UndoFaultTest::destinationNamingTheSourceInOtherWords},
    {"ExfatThroughFuse", &UndoFaultTest::exfatThroughFuse},
    {"ForceOntoALogStillWritten", &UndoFaultTest::forceOntoALogStillWritten},
};

INSTANTIATE_TEST_SUITE_P(UndoFaults, UndoFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<UndoFault>& fault) {
                             return std::string(fault.param.name);
                         });

} // namespace
} // namespace zenkaru::test
