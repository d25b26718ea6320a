#include "run/RunHistory.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/ResultLog.h"
#include "support/Files.h"
#include "support/TempFolder.h"
#include "support/Times.h"

namespace zenkaru {
namespace {

using test::TempFolder;

constexpr const char* kTime = "2001/02/03 04:05:06";

TEST(CreateRunJournal, NamesByStartTimeAndKeepsTheLastHundred)
{
    TempFolder state;
    const std::string folder = state / "zenkaru/runs";
    const DateTime start = test::dateTime(2024, 1, 5, 9, 3, 7);
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        RunJournal journal;
        ASSERT_FALSE(CreateRunJournal(journal, start, folder));
        paths.push_back(journal.path());
    }
    EXPECT_EQ(paths, (std::vector<std::string>{folder + "/20240105-090307.log", folder + "/20240105-090307_2.log",
                                               folder + "/20240105-090307_3.log"}));
    EXPECT_EQ(test::statOf(folder).st_mode & 0777, 0700u) << "made private";

    // 120 older runs, and files that are no journals of ours.
    for (int day = 1; day <= 24; ++day) {
        for (int hour = 0; hour < 5; ++hour) {
            char name[32];
            std::snprintf(name, sizeof name, "202301%02d-%02d0000.log", day, hour);
            test::writeFile(folder + "/" + name, "");
        }
    }
    test::writeFile(folder + "/notes.log", "mine");
    test::writeFile(folder + "/20230101-000000.txt", "mine");
    RunJournal newest;
    ASSERT_FALSE(CreateRunJournal(newest, test::dateTime(2025, 1, 1), folder));

    std::vector<std::string> journals;
    for (const std::string& name : TempFolder::namesIn(folder)) {
        if (name.starts_with("20") && name.ends_with(".log")) {
            journals.push_back(name);
        }
    }
    ASSERT_EQ(journals.size(), kJournalsKept);
    EXPECT_EQ(journals.back(), "20250101-000000.log");
    EXPECT_EQ(journals[kJournalsKept - 4], "20240105-090307.log");
    EXPECT_EQ(journals[kJournalsKept - 2], "20240105-090307_3.log") << "_2 after the plain name, _3 after _2";
    EXPECT_TRUE(test::exists(folder + "/notes.log"));
    EXPECT_TRUE(test::exists(folder + "/20230101-000000.txt"));
}

// Writes a journal as a run does.
void writeRun(const std::string& path, int rows, bool finished, bool undone)
{
    RunJournal journal;
    ASSERT_FALSE(journal.create(path));
    ASSERT_FALSE(journal.begin(test::dateTime(2024, 2, 3, 4, 5, 6), "/src", "/dst"));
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
