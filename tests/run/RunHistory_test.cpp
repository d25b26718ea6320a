#include "run/RunHistory.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/AppendFile.h"
#include "platform/UserFolders.h"
#include "run/ResultLog.h"
#include "support/Files.h"
#include "support/ScopedTimeZone.h"
#include "support/TempFolder.h"
#include "support/Times.h"

namespace zenkaru {
namespace {

using test::TempFolder;

constexpr const char* kTime = "2001/02/03 04:05:06";

// Writes a journal as a run does.
void writeRun(const std::string& path, int rows, bool finished, bool undone, std::int64_t startUtc = 1'706'933'106)
{
    RunJournal journal;
    ASSERT_FALSE(journal.create(path));
    ASSERT_FALSE(journal.begin(test::dateTime(2024, 2, 3, 4, 5, 6), startUtc, "/src", "/dst"));
    std::vector<LogEntry> log;
    for (int i = 0; i < rows; ++i) {
        AddLogItem(log, 2, i != 1, 0, "/src/a" + std::to_string(i), kTime, kTime, "/dst/b" + std::to_string(i), kTime,
                   kTime);
        ASSERT_FALSE(journal.intend(log.back()));
        journal.outcome(log.back(), std::nullopt);
    }
    if (finished) {
        ASSERT_FALSE(journal.end(test::dateTime(2024, 2, 3, 4, 5, 7), {{}, rows + 1, 1, rows > 1 ? 1 : 0, false}));
    } else {
        ASSERT_FALSE(journal.intend(log.back()));
    }
    if (undone) {
        ASSERT_FALSE(MarkJournalUndone(path, {kTime, rows, 0, 0}));
    }
}

// Seconds since 1970 of a UTC date.
std::int64_t utcOf(int year, int month, int day)
{
    std::tm fields = {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    return static_cast<std::int64_t>(::timegm(&fields));
}

TEST(CreateRunJournal, NamesByTheUtcStart)
{
    const test::ScopedTimeZone tokyo("Asia/Tokyo");
    TempFolder state;
    const std::string folder = state / "zenkaru/runs";
    const DateTime start = test::dateTime(2024, 1, 5, 9, 3, 7); // 00:03:07 UTC
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        RunJournal journal;
        ASSERT_FALSE(CreateRunJournal(journal, start, folder));
        paths.push_back(journal.path());
    }
    EXPECT_EQ(paths, (std::vector<std::string>{folder + "/20240105-000307.log", folder + "/20240105-000307_2.log",
                                               folder + "/20240105-000307_3.log"}));
    EXPECT_EQ(test::statOf(folder).st_mode & 0777, 0700u) << "made private";
}

// Only complete, undone runs older than 30 days go, and of those the newest 100 stay. Before, the
// oldest beyond 100 went whatever they were: a killed run's only record, a run not undone, a running
// run's journal, and 100 journals dated in the future made every run delete its predecessor.
TEST(CreateRunJournal, KeepsEveryRecordThatStillMatters)
{
    TempFolder state;
    const std::string folder = state / "zenkaru/runs";
    ASSERT_FALSE(MakeFolders(folder, 0700));
    const DateTime now = test::dateTime(2025, 6, 1);
    const std::int64_t old = utcOf(2025, 1, 1);
    // 120 undone runs, one a day from January on: the 20 oldest go.
    for (int day = 0; day < 120; ++day) {
        char name[32];
        std::snprintf(name, sizeof name, "20250101-000000_%d.log", day + 2);
        writeRun(folder + "/" + name, 1, true, true, old + day * 86400);
    }
    struct Kept
    {
        const char* name;
        bool finished;
        bool undone;
        std::int64_t startUtc;
    };
    const Kept kept[] = {
        {"20200101-000000.log", false, false, utcOf(2020, 1, 1)}, // cut short
        {"20200102-000000.log", true, false, utcOf(2020, 1, 2)},  // not undone
        {"20250520-000000.log", true, true, utcOf(2025, 5, 20)},  // undone, younger than 30 days
        {"20200103-000000.log", true, true, utcOf(2020, 1, 3)},   // undone, old, but still open (below)
    };
    for (const Kept& k : kept) {
        writeRun(folder + "/" + k.name, 2, k.finished, k.undone, k.startUtc);
    }
    // 100 runs dated in the future.
    for (int i = 0; i < 100; ++i) {
        writeRun(folder + "/20990101-000000_" + std::to_string(i + 2) + ".log", 1, true, true, utcOf(2099, 1, 1));
    }
    AppendFile running;
    ASSERT_FALSE(running.openToExtend(folder + "/20200103-000000.log"));

    RunJournal newest;
    ASSERT_FALSE(CreateRunJournal(newest, now, folder));
    for (const Kept& k : kept) {
        EXPECT_TRUE(test::exists(folder + "/" + k.name)) << k.name;
    }
    std::error_code error;
    const std::vector<RunSummary> runs = ListRunJournals(folder, error);
    const auto undoneOld = std::count_if(runs.begin(), runs.end(), [&](const RunSummary& run) {
        return run.undone && run.startUtc >= old && run.startUtc < utcOf(2025, 5, 1);
    });
    EXPECT_EQ(undoneOld, 100);
    // (The new journal has no first line yet, so it is not listed.)
    EXPECT_EQ(runs.size(), 100u + 4u + 100u) << "the future-dated runs cost no other run";
    EXPECT_EQ(runs[3].startUtc, old + 20 * 86400) << "the oldest 20 undone runs went";
}

TEST(ListRunJournals, OrdersByTheStartInsideTheJournal)
{
    TempFolder folder;
    // Named in local time by an older version, or after a change of time zone: the names mislead.
    writeRun(folder / "20240101-000000.log", 1, true, false, utcOf(2024, 3, 1));
    writeRun(folder / "20240301-000000.log", 1, true, false, utcOf(2024, 1, 1));
    std::error_code error;
    const std::vector<RunSummary> runs = ListRunJournals(folder.path(), error);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].path, folder / "20240301-000000.log");
    EXPECT_EQ(runs[1].path, folder / "20240101-000000.log");
}

TEST(ListRunJournals, SummarisesEachRunOldestFirst)
{
    TempFolder folder;
    writeRun(folder / "20240203-040506_2.log", 3, true, true);
    writeRun(folder / "20240203-040506.log", 3, true, false);
    writeRun(folder / "20240204-000000.log", 4, false, false);
    test::writeFile(folder / "20240205-000000.log", "not a journal");

    std::error_code error;
    const std::vector<RunSummary> runs = ListRunJournals(folder.path(), error);
    EXPECT_FALSE(error);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].path, folder / "20240203-040506.log");
    EXPECT_EQ(runs[0].startTime, "2024/02/03 04:05:06");
    EXPECT_EQ(runs[0].sourceFolder, "/src");
    EXPECT_EQ(runs[0].destinationFolder, "/dst");
    EXPECT_EQ(runs[0].rows, 3);
    EXPECT_EQ(runs[0].converted, 2);
    EXPECT_EQ(runs[0].failed, 1);
    EXPECT_TRUE(runs[0].complete);
    EXPECT_FALSE(runs[0].undone);
    EXPECT_TRUE(runs[1].undone);
    // Cut short: its rows are counted, the last one settled from the disk (neither path is there).
    EXPECT_FALSE(runs[2].complete);
    EXPECT_EQ(runs[2].rows, 5);
    EXPECT_EQ(runs[2].failed, 2);

    const std::vector<RunSummary> none = ListRunJournals(folder / "missing", error);
    EXPECT_FALSE(error) << "no history yet is no failure";
    EXPECT_TRUE(none.empty());
}

} // namespace
} // namespace zenkaru
