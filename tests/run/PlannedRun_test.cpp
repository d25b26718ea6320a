#include "run/ConversionRun.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileOperations.h"
#include "run/RunJournal.h"
#include "run/TargetReader.h"
#include "run/RunRecord.h"
#include "run/Undo.h"
#include "support/Faults.h"
#include "support/Files.h"
#include "support/TempFolder.h"
#include "support/Rows.h"

namespace zenkaru {
namespace {

using test::FolderSnapshot;
using test::snapshot;
using test::TempFolder;

const std::string k255(255, 'n');
const std::string k256(256, 'n');

// Renames in one folder: each file holds its own name, so that every content can be followed.
struct DiskCase
{
    const char* what;
    std::vector<std::pair<std::string, std::string>> rows; // old -> new; an empty old name is a placeholder
    std::vector<std::string> others;                       // files of the folder that are no target
    FolderSnapshot safeAfter;
    std::vector<std::string> safeResults; // the log's result per real row, in list order
    FolderSnapshot strictAfter;
};

class PlannedRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::mkdir(folder.c_str(), 0755);
        ::mkdir(journals.c_str(), 0755);
    }

    FolderSnapshot makeFolder(const DiskCase& c)
    {
        std::filesystem::remove_all(folder);
        ::mkdir(folder.c_str(), 0755);
        for (const auto& [from, to] : c.rows) {
            if (!from.empty()) {
                test::writeFile(folder + "/" + from, from);
            }
        }
        for (const std::string& name : c.others) {
            test::writeFile(folder + "/" + name, name);
        }
        return snapshot(folder);
    }

    ConversionRequest request(const DiskCase& c, bool safeOrder) const
    {
        ConversionRequest r;
        r.sourceFolder = folder;
        r.destinationFolder = folder;
        r.operation = opRename;
        r.ckboxUTime = true;
        r.newModificationTime = 40000.0;
        r.safeOrder = safeOrder;
        for (const auto& [from, to] : c.rows) {
            r.targets.push_back(from.empty() ? FileEntry{}
                                             : test::fileRow(from, 1024, "2001/01/01 00:00:00", "2001/01/01 00:00:00"));
            r.newNames.push_back(test::newNameRow(to, "", "2009/07/06 00:00:00"));
        }
        return r;
    }

    ConversionResult runWithJournal(const ConversionRequest& r, const std::string& journalPath)
    {
        RunJournal journal;
        EXPECT_FALSE(journal.create(journalPath));
        return ExecuteConversion(r, journal);
    }

    // Runs `c` with a journal at `path` (made anew) and asks to cancel once `cancelAfter` rows are handled.
    ConversionResult runCancelledAfter(const DiskCase& c, bool safeOrder, int cancelAfter, const std::string& path)
    {
        ConversionRequest r = request(c, safeOrder);
        std::atomic<bool> cancel{false};
        r.cancel = &cancel;
        int handled = 0;
        ::unlink(path.c_str());
        RunJournal journal;
        EXPECT_FALSE(journal.create(path));
        return ExecuteConversion(r, journal, [&] {
            if (++handled >= cancelAfter) {
                cancel = true;
            }
        });
    }

    TempFolder root;
    const std::string folder = root / "folder";
    const std::string journals = root / "journals";
};

std::vector<DiskCase> diskCases()
{
    return {
        {"swap", {{"a", "b"}, {"b", "a"}}, {}, {{"a", "b"}, {"b", "a"}}, {"", ""}, {{"a", "a"}, {"b", "b"}}},
        {"3-cycle",
         {{"a", "b"}, {"b", "c"}, {"c", "a"}},
         {},
         {{"a", "c"}, {"b", "a"}, {"c", "b"}},
         {"", "", ""},
         {{"a", "a"}, {"b", "b"}, {"c", "c"}}},
        {"renumbered from 2",
         {{"p001", "p002"}, {"p002", "p003"}, {"p003", "p004"}},
         {},
         {{"p002", "p001"}, {"p003", "p002"}, {"p004", "p003"}},
         {"", "", ""},
         {{"p001", "p001"}, {"p002", "p002"}, {"p004", "p003"}}},
        {"renumbered from 0",
         {{"p001", "p000"}, {"p002", "p001"}, {"p003", "p002"}},
         {},
         {{"p000", "p001"}, {"p001", "p002"}, {"p002", "p003"}},
         {"", "", ""},
         {{"p000", "p001"}, {"p001", "p002"}, {"p002", "p003"}}},
        {"a chain into a name a conflict keeps occupied",
         {{"a", "b"}, {"b", "c"}, {"c", "keep"}, {"d", "e"}},
         {"keep"},
         {{"a", "a"}, {"b", "b"}, {"c", "c"}, {"keep", "keep"}, {"e", "d"}},
         {"ERROR", "ERROR", "ERROR", ""},
         {{"a", "a"}, {"b", "b"}, {"c", "c"}, {"keep", "keep"}, {"e", "d"}}},
        {"two rows to one name",
         {{"a", "x"}, {"", "-"}, {"b", "x"}},
         {},
         {{"a", "a"}, {"b", "b"}},
         {"ERROR", "ERROR"},
         {{"x", "a"}, {"b", "b"}}},
        {"a new name that is an untouched file",
         {{"a", "readme"}, {"b", "c"}},
         {"readme"},
         {{"a", "a"}, {"c", "b"}, {"readme", "readme"}},
         {"ERROR", ""},
         {{"a", "a"}, {"c", "b"}, {"readme", "readme"}}},
        {"a 256-byte name",
         {{"a", k256}, {"b", k255}},
         {},
         {{"a", "a"}, {k255, "b"}},
         {"ERROR", ""},
         {{"a", "a"}, {k255, "b"}}},
        {"the temporary name's first form is a file's",
         {{"a", "b"}, {"b", "a"}},
         {".zenkaru-swap"},
         {{"a", "b"}, {"b", "a"}, {".zenkaru-swap", ".zenkaru-swap"}},
         {"", ""},
         {{"a", "a"}, {"b", "b"}, {".zenkaru-swap", ".zenkaru-swap"}}},
        {"a name kept as it is, beside a rename",
         {{"a", "a"}, {"b", "c"}},
         {},
         {{"a", "a"}, {"c", "b"}},
         {"", ""},
         {{"a", "a"}, {"c", "b"}}},
    };
}

// Each case run in the safe order, then undone from the log and, run again, from its journal; and
// run row by row, giving the outcome of the strict order, then undone. Every file's content is
// checked after each.
// A caller that listed the folder under the run's locks hands over the names of its other entries:
// the plan holds to them instead of reading the folder again, and the rows listed by name only get
// their times from the files just before their steps.
TEST_F(PlannedRun, APlanTakesTheOtherNamesItIsGivenAndReadsEachRowLate)
{
    for (const bool given : {false, true}) {
        SCOPED_TRACE(given ? "other names given" : "folder read");
        std::filesystem::remove_all(folder);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        test::writeFile(folder + "/a", "a");
        test::writeFile(folder + "/b", "b");
        test::setModificationTime(folder + "/a", 1'000'000'000);
        ConversionRequest r;
        r.sourceFolder = folder;
        r.destinationFolder = folder;
        r.operation = opRename;
        r.logAsLines = true;
        r.targets.resize(2);
        r.targets[0].Name = "a";
        r.targets[1].Name = "b";
        r.newNames.resize(2);
        r.newNames[0].Name = "x";
        r.newNames[1].Name = "y";
        if (given) {
            // "x" is on no disk: only the plan can refuse it.
            r.otherNames = std::vector<std::string>{"x"};
        }
        TargetReader reader(r.targets, r.newNames);
        ASSERT_FALSE(reader.open(folder));
        r.targetReader = &reader;
        const ConversionResult result = runWithJournal(r, journals + "-late");

        EXPECT_EQ(result.failures, given ? 1 : 0);
        const test::FolderSnapshot refused = {{"a", "a"}, {"y", "b"}};
        const test::FolderSnapshot both = {{"x", "a"}, {"y", "b"}};
        EXPECT_EQ(snapshot(folder), given ? refused : both);
        ASSERT_EQ(result.logLines.size(), 2u);
        const LogEntry first = result.logLines.entry(0);
        EXPECT_EQ(first.OldModified, FormatRowTime(r.targets[0].Modified));
        EXPECT_FALSE(r.targets[0].Modified.empty());
        EXPECT_EQ(first.NewModified, first.OldModified);
        EXPECT_EQ(result.logLines.entry(1).OldModified, FormatRowTime(r.targets[1].Modified));
        ::unlink((journals + "-late").c_str());
    }
}

TEST_F(PlannedRun, EveryCaseRunsAndUndoesInBothOrders)
{
    int journalNumber = 0;
    for (const DiskCase& c : diskCases()) {
        SCOPED_TRACE(c.what);
        const FolderSnapshot before = makeFolder(c);

        // Safe order, undone from the log in list order.
        ConversionResult result = runWithJournal(request(c, true), journals + "/" + std::to_string(++journalNumber));
        EXPECT_EQ(snapshot(folder), c.safeAfter);
        std::vector<std::string> results;
        std::vector<std::string> oldPaths;
        std::vector<std::string> newPaths;
        for (const LogEntry& row : result.log) {
            results.push_back(row.ResultText == "ERROR" ? "ERROR" : "");
            oldPaths.push_back(row.OldPath);
            newPaths.push_back(row.NewPath);
            // A cycle's first row too: one row from its old name to its new one, with its times.
            EXPECT_EQ(row.TimeMode, row.ResultText == "ERROR" ? "0" : "2") << row.OldPath;
            EXPECT_EQ(row.NewModified, "2009/07/06 00:00:00") << row.OldPath;
        }
        EXPECT_EQ(results, c.safeResults);
        std::vector<std::string> expectedOldPaths;
        std::vector<std::string> expectedNewPaths;
        for (const auto& [from, to] : c.rows) {
            if (!from.empty()) {
                expectedOldPaths.push_back(JoinPath(folder, from));
                expectedNewPaths.push_back(JoinPath(folder, to));
            }
        }
        EXPECT_EQ(oldPaths, expectedOldPaths) << "one row per target row, in list order";
        EXPECT_EQ(newPaths, expectedNewPaths) << "each row's new name, none the temporary one";
        EXPECT_EQ(std::count(results.begin(), results.end(), "ERROR"), result.failures);
        const std::vector<LogEntry> logged = result.log;
        const UndoResult undo = UndoConversion(result.log, result.identities, UndoOrder::Planned);
        EXPECT_EQ(undo.failed, 0);
        EXPECT_EQ(snapshot(folder), before) << "undone from the log";

        // Safe order again, the log kept only as its lines (as the command line asks), undone from
        // the journal: its steps, temporary names included.
        const std::string journalPath = journals + "/" + std::to_string(++journalNumber);
        ConversionRequest asLines = request(c, true);
        asLines.logAsLines = true;
        const ConversionResult printed = runWithJournal(asLines, journalPath);
        EXPECT_EQ(snapshot(folder), c.safeAfter);
        EXPECT_EQ(printed.logLines.entries(), logged) << "the same log as lines";
        EXPECT_TRUE(printed.log.empty());
        EXPECT_TRUE(printed.identities.empty()) << "left to the journal";
        EXPECT_TRUE(printed.reasons.empty()) << "kept by the log";
        ASSERT_EQ(printed.logLines.size(), result.reasons.size());
        for (std::size_t i = 0; i < result.reasons.size(); ++i) {
            EXPECT_EQ(printed.logLines.reason(i), result.reasons[i]) << i;
        }
        EXPECT_EQ(printed.failures, result.failures);
        std::optional<RunRecord> record = ParseRunRecord(test::readFile(journalPath).value());
        ASSERT_TRUE(record);
        EXPECT_TRUE(record->complete());
        EXPECT_EQ(UndoConversion(record->rows, record->identities, UndoOrder::LastToFirst).failed, 0);
        EXPECT_EQ(snapshot(folder), before) << "undone from the journal";

        // Row by row: the outcome of the strict order, undone from the last row.
        ConversionResult strict = runWithJournal(request(c, false), journals + "/" + std::to_string(++journalNumber));
        EXPECT_EQ(snapshot(folder), c.strictAfter) << "strict order";
        UndoConversion(strict.log, strict.identities, UndoOrder::LastToFirst);
        EXPECT_EQ(snapshot(folder), before) << "strict order undone";
    }
}

// A run killed at every point of its journal: the files keep their contents, and the journal, read
// back and settled, undoes to the folder as it was. The process dies by SIGXFSZ at the write that
// passes the file size limit, with the journal written up to there.
TEST_F(PlannedRun, AKilledRunIsRecoveredFromItsJournal)
{
    const DiskCase c = {"a chain and a rotation",
                        {{"p1", "p2"}, {"p2", "p3"}, {"a", "b"}, {"b", "c"}, {"c", "a"}, {"p3", "p4"}},
                        {},
                        {},
                        {},
                        {}};
    const FolderSnapshot before = makeFolder(c);
    const std::string full = journals + "/full";
    runWithJournal(request(c, true), full);
    const std::string text = test::readFile(full).value();
    std::optional<RunRecord> fullRecord = ParseRunRecord(text);
    ASSERT_TRUE(fullRecord);
    UndoConversion(fullRecord->rows, {}, UndoOrder::LastToFirst);
    ASSERT_EQ(snapshot(folder), before);
    // From just past the first line, which makes the file a journal, to its end.
    const std::size_t head = text.find('\n') + 2;

    std::multiset<std::string> contents;
    for (const auto& [name, content] : before) {
        contents.insert(content);
    }
    int killed = 0;
    for (std::size_t limit = head; limit < text.size(); limit += 23) {
        SCOPED_TRACE("killed past byte " + std::to_string(limit));
        makeFolder(c);
        const std::string path = journals + "/killed" + std::to_string(limit);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit small = {limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &small);
            RunJournal journal;
            if (!journal.create(path)) {
                ExecuteConversion(request(c, true), journal);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        killed += WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ ? 1 : 0;

        // No content is lost, whatever names the files have now.
        std::multiset<std::string> now;
        for (const auto& [name, content] : snapshot(folder)) {
            now.insert(content);
        }
        EXPECT_EQ(now, contents);

        std::optional<RunRecord> record = ParseRunRecord(test::readFile(path).value_or(""));
        ASSERT_TRUE(record);
        SettleUnfinishedRows(*record);
        EXPECT_EQ(UndoConversion(record->rows, record->identities, UndoOrder::LastToFirst).failed, 0);
        EXPECT_EQ(snapshot(folder), before);
    }
    EXPECT_GT(killed, 10) << "the runs were killed part-way";
}

} // namespace
} // namespace zenkaru

namespace zenkaru {
namespace {

// A cancel ends the run after the current row; a cycle under way completes its turn, so no file is
// left at the temporary name, and the journal's end marker says it was cancelled.
TEST_F(PlannedRun, ACancelEndsTheRunAfterItsRowAndCompletesACycle)
{
    DiskCase c{"swaps", {}, {}, {}, {}, {}};
    for (int i = 0; i < 10; ++i) {
        const std::string a = "a" + std::to_string(i);
        const std::string b = "b" + std::to_string(i);
        c.rows.push_back({a, b});
        c.rows.push_back({b, a});
    }
    for (const bool safeOrder : {true, false}) {
        for (const int cancelAfter : {0, 1, 3, 7}) {
            SCOPED_TRACE(std::string(safeOrder ? "safe" : "strict") + ", after " + std::to_string(cancelAfter));
            const FolderSnapshot before = makeFolder(c);
            const std::string path = journals + "/cancel.log";
            const ConversionResult result = runCancelledAfter(c, safeOrder, cancelAfter, path);
            EXPECT_TRUE(result.cancelled);
            EXPECT_LT(result.rows, static_cast<int>(c.rows.size()));
            const FolderSnapshot stopped = snapshot(folder);
            EXPECT_EQ(stopped.size(), before.size());
            EXPECT_FALSE(stopped.contains(".zenkaru-swap")) << "a cycle completes its turn";
            const std::optional<RunRecord> record = ParseRunRecord(test::readFile(path).value());
            ASSERT_TRUE(record && record->end);
            EXPECT_TRUE(record->end->cancelled);
            std::vector<LogEntry> rows = record->rows;
            EXPECT_EQ(UndoConversion(rows, record->identities, UndoOrder::LastToFirst).failed, 0);
            EXPECT_EQ(snapshot(folder), before);
        }
    }
}

// The intents of a block of rows are written together; a cancel inside the block still ends the run
// after the current row, and the journal takes back the intents it did not carry out, so that its
// rows are the log's exactly and none is left to be settled from the disk.
TEST_F(PlannedRun, ACancelInsideABlockTakesBackTheIntentsNotCarriedOut)
{
    DiskCase c{"a chain and plain rows", {}, {}, {}, {}, {}};
    for (int i = 0; i < 600; ++i) {
        c.rows.push_back({"f" + std::to_string(1000 + i), (i % 2 == 0 ? "f" : "g") + std::to_string(1001 + i)});
    }
    for (const int cancelAfter : {1, 100, 300}) {
        SCOPED_TRACE(cancelAfter);
        const FolderSnapshot before = makeFolder(c);
        const std::string path = journals + "/cancel.log";
        const ConversionResult result = runCancelledAfter(c, true, cancelAfter, path);
        EXPECT_TRUE(result.cancelled);
        EXPECT_EQ(result.rows, cancelAfter);
        const std::optional<RunRecord> record = ParseRunRecord(test::readFile(path).value());
        ASSERT_TRUE(record && record->end);
        EXPECT_TRUE(record->end->cancelled);
        EXPECT_TRUE(record->unfinished.empty());
        // The same rows, the journal's in the order they were made.
        std::vector<LogEntry> made = record->rows;
        std::vector<LogEntry> listed = result.log;
        for (std::vector<LogEntry>* rows : {&made, &listed}) {
            std::sort(rows->begin(), rows->end(),
                      [](const LogEntry& a, const LogEntry& b) { return a.OldPath < b.OldPath; });
        }
        EXPECT_TRUE(made == listed) << made.size() << " rows made, " << listed.size() << " in the log";
        std::vector<LogEntry> rows = record->rows;
        EXPECT_EQ(UndoConversion(rows, record->identities, UndoOrder::LastToFirst).failed, 0);
        EXPECT_EQ(snapshot(folder), before);
    }
}

// An undo that stops (its record can't be written) and is run again continues where it stopped:
// the steps it made are not made again, so no file of a swap goes back twice.
TEST_F(PlannedRun, AnUndoContinuesAndNeverRepeatsAStep)
{
    DiskCase c{
        "swaps and a chain", {{"a", "b"}, {"b", "a"}, {"c", "d"}, {"d", "e"}, {"x", "y"}, {"y", "x"}}, {}, {}, {}, {}};
    for (const UndoOrder order : {UndoOrder::LastToFirst, UndoOrder::Planned}) {
        for (int stepsBeforeStop = 0; stepsBeforeStop < 9; ++stepsBeforeStop) {
            SCOPED_TRACE(std::to_string(stepsBeforeStop) + " steps");
            const FolderSnapshot before = makeFolder(c);
            const std::string path = journals + "/undo.log";
            ::unlink(path.c_str());
            ConversionResult run = runWithJournal(request(c, true), path);
            ASSERT_EQ(run.failures, 0);
            // The journal's steps for LastToFirst, the list-order log for Planned.
            std::optional<RunRecord> record = ParseRunRecord(test::readFile(path).value());
            ASSERT_TRUE(record);
            std::vector<LogEntry> rows = order == UndoOrder::LastToFirst ? record->rows : run.log;
            const std::vector<std::optional<RowIdentity>> identities =
                order == UndoOrder::LastToFirst ? record->identities : run.identities;
            const std::string undoPath = journals + "/undo-record.log";
            ::unlink(undoPath.c_str());
            {
                // Room for the first line and `stepsBeforeStop` steps' intent and outcome.
                UndoRecorder recorder;
                ASSERT_FALSE(recorder.openRecord(undoPath, "log", false));
                ASSERT_FALSE(recorder.begin("2001/01/01 00:00:00"));
                const auto room = static_cast<rlim_t>(std::filesystem::file_size(undoPath) + stepsBeforeStop * 20);
                test::FileSizeLimit limit(room);
                ASSERT_TRUE(limit.set());
                std::vector<LogEntry> first = rows;
                UndoConversion(first, identities, order, &recorder);
            }
            RunRecord earlierRecord;
            earlierRecord.rows = rows;
            earlierRecord.identities = identities;
            ASSERT_TRUE(ParseUndoRecord(test::readFile(undoPath).value(), earlierRecord));
            const EarlierUndos earlier = SettleEarlierUndos(earlierRecord);
            UndoRecorder again;
            ASSERT_FALSE(again.openRecord(undoPath, "log", false));
            ASSERT_FALSE(again.begin("2001/01/01 00:00:01"));
            std::vector<LogEntry> second = rows;
            const UndoResult result = UndoConversion(second, identities, order, &again, &earlier);
            EXPECT_EQ(result.failed, 0) << test::readFile(undoPath).value();
            EXPECT_EQ(snapshot(folder), before) << (order == UndoOrder::Planned ? "planned" : "last to first");
        }
    }
}

// A reversal that fails on the disk just before its undo's record fills up was made all the same:
// the undo counts it as failed, with its reason, and stops.
TEST_F(PlannedRun, AnUndoCountsAFailedStepWhoseOutcomeCannotBeRecorded)
{
    const DiskCase c{"three renames", {{"a", "b"}, {"c", "d"}, {"e", "f"}}, {}, {}, {}, {}};
    const std::string undoPath = journals + "/undo-record.log";
    // Row 1's file is gone from its new name, so its reversal fails; `room` bytes of record.
    const auto undo = [&](std::optional<rlim_t> room) {
        makeFolder(c);
        const std::string path = journals + "/run.log";
        ::unlink(path.c_str());
        const ConversionResult run = runWithJournal(request(c, true), path);
        EXPECT_EQ(run.failures, 0);
        ::unlink((folder + "/d").c_str());
        ::unlink(undoPath.c_str());
        UndoRecorder recorder;
        EXPECT_FALSE(recorder.openRecord(undoPath, "log", false));
        EXPECT_FALSE(recorder.begin("2001/01/01 00:00:00"));
        std::optional<test::FileSizeLimit> limit;
        if (room) {
            limit.emplace(*room);
        }
        std::vector<LogEntry> rows = run.log;
        return UndoConversion(rows, run.identities, UndoOrder::Planned, &recorder);
    };
    const UndoResult whole = undo(std::nullopt);
    ASSERT_EQ(whole.failed, 1);
    // Room up to the end of row 1's intent: its outcome is the first line that does not fit.
    const std::string text = test::readFile(undoPath).value();
    const std::size_t intent = text.find("#U>\t1\t");
    ASSERT_NE(intent, std::string::npos);
    const std::size_t room = text.find("\r\n", intent) + 2;

    const UndoResult stopped = undo(room);
    EXPECT_TRUE(stopped.recordError);
    EXPECT_EQ(stopped.failed, 1);
    ASSERT_EQ(stopped.failures.size(), 1u);
    EXPECT_EQ(stopped.failures[0].first, 1u);
    EXPECT_EQ(stopped.failures[0].second, std::errc::no_such_file_or_directory);
    EXPECT_EQ(test::readFile(undoPath).value(), text.substr(0, room)) << "nothing half-written";
}

} // namespace
} // namespace zenkaru
