#include "run/RunJournal.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/PlanExecution.h"
#include "run/ConversionRun.h"
#include "run/ResultLog.h"
#include "run/RunRecord.h"
#include "run/Undo.h"
#include "support/Faults.h"
#include "support/Files.h"
#include "support/TempFolder.h"
#include "support/Times.h"
#include "support/Rows.h"

namespace zenkaru {
namespace {

using test::TempFolder;

constexpr const char* kTime = "2001/02/03 04:05:06";

FileEntry file(const std::string& name)
{
    return test::fileRow(name, 1024, kTime, kTime);
}

NewNameEntry newName(const std::string& name)
{
    return test::newNameRow(name, kTime, kTime);
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

class JournalFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::mkdir(src.c_str(), 0755);
        ::mkdir(dst.c_str(), 0755);
    }

    ConversionRequest request(ConversionOperation operation, const std::string& destination) const
    {
        ConversionRequest r;
        r.sourceFolder = src;
        r.destinationFolder = destination;
        r.operation = operation;
        return r;
    }

    TempFolder root;
    const std::string src = root / "src";
    const std::string dst = root / "dst";
    const std::string journalPath = root / "run.journal";
};

// The journal is the log plus its own lines: each row's intent before its outcome, the facts of
// each copy, the end marker with the counts.
TEST_F(JournalFixture, ReadsBackAsTheRunsLog)
{
    for (const char* name : {"a", "b", "c"}) {
        test::writeFile(src + "/" + name, name);
    }
    test::writeFile(dst + "/B", "taken");
    // Row by row: each row's call is made in list order, the copy onto B too.
    ConversionRequest r = request(opCopy, dst);
    r.safeOrder = false;
    r.targets = {file("a"), FileEntry{}, file("b"), file("c"), file("../x")};
    r.newNames = {newName("A"), newName("-"), newName("B"), newName("C"), newName("X")};

    RunJournal journal;
    ASSERT_FALSE(journal.create(journalPath));
    const ConversionResult result = ExecuteConversion(r, journal);
    ASSERT_EQ(result.failures, 2);
    ASSERT_FALSE(result.stopped);

    const std::string text = test::readFile(journalPath).value();
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_EQ(lines.size(), 16u) << text;
    EXPECT_TRUE(lines[0].starts_with("#ZENKARU-JOURNAL\t1\t")) << lines[0];
    EXPECT_NE(lines[0].find("\t" + src + "\t" + dst + "\t"), std::string::npos) << "then the UTC start: " << lines[0];
    // Before each call, which file the old name holds: a killed run's last row is settled by it.
    const struct stat a = test::statOf(src + "/a");
    auto identity = [](const struct stat& s) {
        return std::to_string(s.st_dev) + "\t" + std::to_string(s.st_ino) + "\t" + std::to_string(s.st_size) + "\t" +
               std::to_string(s.st_mtim.tv_sec * 1'000'000'000LL + s.st_mtim.tv_nsec) + "\t" +
               std::to_string(s.st_ctim.tv_sec * 1'000'000'000LL + s.st_ctim.tv_nsec);
    };
    const std::string aIdentity = identity(a);
    EXPECT_EQ(lines[1], "#PRE\t" + std::to_string(a.st_dev) + "\t" + std::to_string(a.st_ino));
    EXPECT_EQ(lines[2], "> " + FormatLogLine(result.log[0]).substr(0, lines[3].size()));
    EXPECT_EQ(lines[3] + "\r\n", FormatLogLine(result.log[0]));
    // After a converted copy, which file it made and which file it copied.
    const struct stat copy = test::statOf(dst + "/A");
    EXPECT_EQ(lines[4], "#ID\t" + identity(copy) + "\t" + aIdentity);
    EXPECT_TRUE(lines[5].starts_with("#PRE\t")) << lines[5];
    EXPECT_TRUE(lines[6].starts_with("> 0 COPY         0 ")) << "intent of the copy onto B";
    EXPECT_TRUE(lines[7].starts_with("0 COPY   ERROR 0 ")) << lines[7];
    EXPECT_EQ(lines[8], "#ERR\t" + std::to_string(EEXIST) + "\t") << "why it failed";
    EXPECT_TRUE(lines[12].starts_with("#ID\t")) << lines[12];
    EXPECT_TRUE(lines[13].starts_with("0 COPY   ERROR 0 ")) << "a name that leaves its folder: no intent";
    EXPECT_EQ(lines[14], "#ERR\t0\tinvalid") << "refused by the plan";
    EXPECT_TRUE(lines[15].starts_with("#END\t")) << lines[15];
    EXPECT_TRUE(lines[15].ends_with("\t5\t1\t2\t0")) << lines[15];

    const std::optional<RunRecord> record = ParseRunRecord(text);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->journal);
    EXPECT_TRUE(record->complete());
    EXPECT_EQ(record->sourceFolder, src);
    EXPECT_EQ(record->rows, result.log);
    EXPECT_EQ(record->identities, result.identities);
    EXPECT_EQ(record->reasons, result.reasons);
    EXPECT_EQ(result.reasons[1].error, std::errc::file_exists);
    EXPECT_EQ(result.reasons[3].state, RowState::Invalid);
    ASSERT_TRUE(result.identities[0]);
    EXPECT_FALSE(result.identities[1]);
    EXPECT_EQ(record->end->rows, 5);
    EXPECT_EQ(record->end->failures, 2);
    EXPECT_EQ(ParseLogText(text), result.log);

    std::string saved;
    for (const std::string& line : lines) {
        if (!line.empty() && line[0] != '#' && line[0] != '>') {
            saved += line + "\r\n";
        }
    }
    ASSERT_FALSE(WriteLogFile(root / "saved.log", result.log));
    EXPECT_EQ(test::readFile(root / "saved.log"), saved) << "without its own lines, the journal is the saved log";
}

// A row whose outcome never reached the journal is settled by what the disk shows.
TEST_F(JournalFixture, AnUnfinishedRowIsSettledFromTheDisk)
{
    struct Case
    {
        bool oldThere;
        bool newThere;
        const char* result;
    };
    const Case cases[] = {
        {true, false, "ERROR"},
        {false, true, "     "},
        {true, true, "ERROR"},
        {false, false, "ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.oldThere) + std::to_string(c.newThere));
        ::unlink((src + "/a").c_str());
        ::unlink((src + "/b").c_str());
        if (c.oldThere) {
            test::writeFile(src + "/a", "a");
        }
        if (c.newThere) {
            test::writeFile(src + "/b", "b");
        }
        std::vector<LogEntry> rows;
        AddLogItem(rows, 1, true, 2, src + "/a", kTime, kTime, src + "/b", kTime, kTime);
        const std::string intent = "> " + FormatLogLine(rows[0]);
        // The writer was stopped in the middle of its next line, which holds nothing that happened.
        const std::string text = "#ZENKARU-JOURNAL\t1\t" + std::string(kTime) + "\t" + src + "\t" + src + "\r\n" +
                                 intent + intent.substr(0, 20);

        std::optional<RunRecord> record = ParseRunRecord(text);
        ASSERT_TRUE(record);
        EXPECT_FALSE(record->complete());
        ASSERT_EQ(record->rows.size(), 1u);
        EXPECT_EQ(record->unfinished, std::vector<std::size_t>{0});
        SettleUnfinishedRows(*record);
        EXPECT_EQ(record->rows[0].ResultText, c.result);
        EXPECT_EQ(record->rows[0].TimeMode, std::string(c.result) == "ERROR" ? "0" : "2");
        const std::optional<std::vector<LogEntry>> read = ParseLogText(text);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, record->rows);
    }
}

// A process killed inside a block leaves the block's intents without outcomes. In a chain (b to c,
// then a to b) each is settled by which path holds the file its intent named: once both are done, b
// is taken again, and only the identity tells that its first row was done.
TEST_F(JournalFixture, ABlockCutShortIsSettledByTheFilesItsIntentsNamed)
{
    struct Case
    {
        const char* title;
        int done;          // how many of the two steps the disk shows
        bool firstOutcome; // the first outcome reached the journal
        std::array<const char*, 2> results;
    };
    const Case cases[] = {
        {"killed before the first call", 0, false, {"ERROR", "ERROR"}},
        {"killed between the calls", 1, false, {"     ", "ERROR"}},
        {"killed after both calls", 2, false, {"     ", "     "}},
        {"killed while writing the outcomes", 2, true, {"     ", "     "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        for (const char* name : {"a", "b", "c"}) {
            ::unlink((src + "/" + name).c_str());
        }
        test::writeFile(src + "/a", "a");
        test::writeFile(src + "/b", "b");
        const struct stat a = test::statOf(src + "/a");
        const struct stat b = test::statOf(src + "/b");
        if (c.done >= 1) {
            ASSERT_EQ(::rename((src + "/b").c_str(), (src + "/c").c_str()), 0);
        }
        if (c.done >= 2) {
            ASSERT_EQ(::rename((src + "/a").c_str(), (src + "/b").c_str()), 0);
        }
        std::vector<LogEntry> rows;
        AddLogItem(rows, 1, true, 2, src + "/b", kTime, kTime, src + "/c", kTime, kTime);
        AddLogItem(rows, 1, true, 2, src + "/a", kTime, kTime, src + "/b", kTime, kTime);
        std::string text = "#ZENKARU-JOURNAL\t1\t" + std::string(kTime) + "\t" + src + "\t" + src + "\r\n";
        AppendPreIdentity(text, {static_cast<std::uint64_t>(b.st_dev), static_cast<std::uint64_t>(b.st_ino)});
        text += "> " + FormatLogLine(rows[0]);
        AppendPreIdentity(text, {static_cast<std::uint64_t>(a.st_dev), static_cast<std::uint64_t>(a.st_ino)});
        text += "> " + FormatLogLine(rows[1]);
        if (c.firstOutcome) {
            text += FormatLogLine(rows[0]);
        }

        std::optional<RunRecord> record = ParseRunRecord(text);
        ASSERT_TRUE(record);
        ASSERT_EQ(record->rows.size(), 2u);
        EXPECT_EQ(record->unfinished.size(), c.firstOutcome ? 1u : 2u);
        SettleUnfinishedRows(*record);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(record->rows[i].ResultText, c.results[i]) << i;
            EXPECT_EQ(record->rows[i].OldPath, rows[i].OldPath);
        }
        // Undo then brings both back.
        const UndoResult undo = UndoConversion(record->rows);
        EXPECT_EQ(undo.failed, 0);
        EXPECT_EQ(test::readFile(src + "/a"), "a");
        EXPECT_EQ(test::readFile(src + "/b"), "b");
        EXPECT_FALSE(test::exists(src + "/c"));
    }
}

TEST(RunRecord, RefusesAJournalThatDoesNotHoldTogether)
{
    std::vector<LogEntry> rows;
    AddLogItem(rows, 1, true, 0, "/f/a", kTime, kTime, "/f/b", kTime, kTime);
    AddLogItem(rows, 1, true, 0, "/f/c", kTime, kTime, "/f/d", kTime, kTime);
    const std::string head = "#ZENKARU-JOURNAL\t1\t" + std::string(kTime) + "\t/f\t/f\r\n";
    const std::string a = FormatLogLine(rows[0]);
    const std::string c = FormatLogLine(rows[1]);
    const std::string end = "#END\t" + std::string(kTime) + "\t2\t0\t0\t0\r\n";
    struct Case
    {
        std::string text;
        int errorLine;
    };
    const Case cases[] = {
        {head + "> " + a + c, 3},                     // an outcome of another row than the intent
        {head + "#ID\t1\t2\t3\t4\t5\r\n", 2},         // an identity without a row
        {head + a + "#ID\t1\tx\t3\t4\t5\r\n", 3},     // an identity that does not read
        {head + a + end + c, 4},                      // a row after the end
        {head + a + end + end, 4},                    // two ends
        {head + "> 9 RENAME       0 x\r\n", 2},       // an intent that is no log line
        {head + a + "#END\t" + kTime + "\tx\r\n", 3}, // an end without counts
        {head + "> " + a + "#NOTRUN\t2\r\n", 3},      // more intents taken back than were written
    };
    for (const Case& bad : cases) {
        int errorLine = 0;
        EXPECT_FALSE(ParseRunRecord(bad.text, &errorLine)) << bad.text;
        EXPECT_EQ(errorLine, bad.errorLine) << bad.text;
    }
    // Lines of later versions, and undo markers, are passed over or kept.
    const std::optional<RunRecord> good =
        ParseRunRecord(head + "#LATER\tsomething\r\n" + a + c + end + "#UNDONE\t" + kTime + "\t2\t0\t0\r\n");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->rows, rows);
    ASSERT_EQ(good->undos.size(), 1u);
    EXPECT_EQ(good->undos[0].rows, 2);
}

// A row that fails on the disk as the last of its block, whose block's outcomes then can't be
// written: it was made and logged as failed, so the counts hold it, and converted rows are exactly
// those at their new names.
TEST_F(JournalFixture, AFailedRowWhoseOutcomeCannotBeWrittenIsStillCounted)
{
    const std::size_t rowCount = kStepsAhead + 40;
    const std::size_t lastOfBlock = kStepsAhead - 1;
    ConversionRequest r = request(opRename, src);
    for (std::size_t i = 0; i < rowCount; ++i) {
        r.targets.push_back(file("file" + std::to_string(1000 + i)));
        r.newNames.push_back(newName("new" + std::to_string(1000 + i)));
    }
    const auto makeFolder = [&] {
        std::filesystem::remove_all(src);
        ::mkdir(src.c_str(), 0755);
        for (std::size_t i = 0; i < rowCount; ++i) {
            if (i != lastOfBlock) {
                test::writeFile(src + "/" + r.targets[i].Name, r.targets[i].Name);
            }
        }
    };
    // Where the first block's outcomes begin, from a run that could write everything.
    makeFolder();
    {
        RunJournal journal;
        ASSERT_FALSE(journal.create(journalPath));
        ExecuteConversion(r, journal);
    }
    const std::string whole = test::readFile(journalPath).value();
    std::size_t outcomes = whole.find("\r\n") + 2;
    while (whole.compare(outcomes, 2, "> ") == 0 || whole.compare(outcomes, 1, "#") == 0) {
        outcomes = whole.find("\r\n", outcomes) + 2;
    }
    ASSERT_LT(outcomes, whole.size());

    makeFolder();
    ::unlink(journalPath.c_str());
    RunJournal journal;
    ASSERT_FALSE(journal.create(journalPath));
    ConversionResult result;
    {
        const test::FileSizeLimit limit(outcomes + 200);
        ASSERT_TRUE(limit.set());
        result = ExecuteConversion(r, journal);
    }
    ASSERT_TRUE(result.stopped);
    EXPECT_EQ(result.journalError, std::errc::file_too_large);
    EXPECT_EQ(result.rows, static_cast<int>(kStepsAhead));
    EXPECT_EQ(result.failures, 1);
    EXPECT_EQ(static_cast<int>(result.log.size()), result.rows);
    int renamed = 0;
    for (const auto& [name, content] : test::snapshot(src)) {
        renamed += name.starts_with("new") ? 1 : 0;
    }
    EXPECT_EQ(renamed, result.rows - result.failures);
}

// A journal that can't be written stops the run at once: every row done is in it, whole, and undo
// puts every one back. The intents of a block of rows go in one write and their outcomes in the next,
// so the limit falls in the outcomes of the first block or in the intents of the second.
TEST_F(JournalFixture, AWriteFailureStopsTheRunAndLosesNoRecord)
{
    for (const std::size_t limitBytes : {64u * 1024, 112u * 1024}) {
        SCOPED_TRACE(limitBytes);
        std::vector<std::string> names;
        ConversionRequest r = request(opRename, src);
        for (int i = 0; i < 1000; ++i) {
            names.push_back("file" + std::to_string(1000 + i));
            test::writeFile(src + "/" + names.back(), names.back());
            r.targets.push_back(file(names.back()));
            r.newNames.push_back(newName("new" + std::to_string(1000 + i)));
        }
        ::unlink(journalPath.c_str());
        RunJournal journal;
        ASSERT_FALSE(journal.create(journalPath));
        ConversionResult result;
        {
            const test::FileSizeLimit limit(limitBytes);
            ASSERT_TRUE(limit.set());
            result = ExecuteConversion(r, journal);
        }
        EXPECT_TRUE(result.stopped);
        EXPECT_EQ(result.journalError, std::errc::file_too_large);
        EXPECT_GT(result.rows, 10);
        EXPECT_LT(result.rows, 1000);
        EXPECT_EQ(static_cast<int>(result.log.size()), result.rows);
        EXPECT_EQ(test::snapshot(src).size(), 1000u);
        EXPECT_TRUE(test::exists(src + "/" + names[static_cast<std::size_t>(result.rows)])) << "the next row not done";

        const std::string text = test::readFile(journalPath).value();
        EXPECT_LE(text.size(), limitBytes);
        EXPECT_TRUE(text.ends_with("\r\n")) << "whole lines only";
        std::optional<RunRecord> record = ParseRunRecord(text);
        ASSERT_TRUE(record);
        EXPECT_TRUE(record->complete()) << "the end marker fits where the outcomes did not";
        SettleUnfinishedRows(*record);
        EXPECT_EQ(record->rows, result.log) << "the outcomes not written, settled from the disk";

        const UndoResult undo = UndoConversion(record->rows);
        EXPECT_EQ(undo.failed, 0);
        std::vector<std::string> after;
        for (const auto& [name, content] : test::snapshot(src)) {
            EXPECT_EQ(content, name);
            after.push_back(name);
        }
        EXPECT_EQ(after, names);
    }
}

TEST_F(JournalFixture, AnUndoIsMarkedAtTheEnd)
{
    test::writeFile(journalPath, "#ZENKARU-JOURNAL\t1\t" + std::string(kTime) + "\t/f\t/f\r\n> 1 RENAME  ");
    ASSERT_FALSE(MarkJournalUndone(journalPath, {kTime, 3, 1, 0}));
    const std::string text = test::readFile(journalPath).value();
    EXPECT_TRUE(text.ends_with("/f\r\n#UNDONE\t2001/02/03 04:05:06\t3\t1\t0\r\n")) << text;
    const std::optional<RunRecord> record = ParseRunRecord(text);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->undos.size(), 1u);
    EXPECT_EQ(record->undos[0].skipped, 1);
    EXPECT_EQ(MarkJournalUndone(root / "missing", {}), std::errc::no_such_file_or_directory);
}

} // namespace
} // namespace zenkaru
