#include "run/ResultLog.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/Faults.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace zenkaru {
namespace {

using test::TempFolder;

LogEntry sampleRow(int operation, bool success, int timeMode, const std::string& oldPath = "/来/a.txt",
                   const std::string& newPath = "/先/b.txt")
{
    std::vector<LogEntry> rows;
    AddLogItem(rows, operation, success, timeMode, oldPath, "2001/02/03 04:05:06", "2001/02/03 04:05:07", newPath,
               "2009/01/01 00:00:00", "2009/01/01 00:00:01");
    return rows.at(0);
}

TEST(ResultLog, AddLogItemWritesTheFixedTexts)
{
    struct Case
    {
        int operation;
        bool success;
        int timeMode;
        LogEntry expected;
    };
    const auto row = [](const char* op, const char* opText, const char* result, const char* mode) {
        return LogEntry{op,
                        opText,
                        result,
                        mode,
                        "/来/a.txt",
                        "2001/02/03 04:05:06",
                        "2001/02/03 04:05:07",
                        "/先/b.txt",
                        "2009/01/01 00:00:00",
                        "2009/01/01 00:00:01"};
    };
    const Case cases[] = {
        {0, true, 3, row("0", "COPY  ", "     ", "3")},  {0, false, 0, row("0", "COPY  ", "ERROR", "0")},
        {1, true, 2, row("1", "RENAME", "     ", "2")},  {2, true, 1, row("2", "MOVE  ", "     ", "1")},
        {2, false, 0, row("2", "MOVE  ", "ERROR", "0")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sampleRow(c.operation, c.success, c.timeMode), c.expected) << c.operation << c.success;
    }
}

TEST(ResultLog, LineLayout)
{
    EXPECT_EQ(FormatLogLine(sampleRow(1, true, 3)),
              "1 RENAME       3 /来/a.txt\t2001/02/03 04:05:06\t2001/02/03 "
              "04:05:07\t/先/b.txt\t2009/01/01 00:00:00\t2009/01/01 00:00:01\r\n");
    EXPECT_EQ(FormatLogLine(sampleRow(0, false, 0, "a", "b")).substr(0, 19), "0 COPY   ERROR 0 a\t");
}

TEST(ResultLog, FileNameFromTheSaveTime)
{
    struct Case
    {
        DateTimeFields at;
        const char* name;
    };
    const Case cases[] = {
        {{2024, 1, 5, 9, 3, 7, 0}, "20240105090307Zenkaru.log"},
        {{2009, 12, 31, 23, 59, 59, 999}, "20091231235959Zenkaru.log"},
        {{987, 6, 5, 4, 3, 2, 0}, "9870605040302Zenkaru.log"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogFileName(EncodeDateTime(c.at).value()), c.name);
    }
}

class LogFileFixture : public ::testing::Test
{
protected:
    TempFolder folder;
    const std::string path = folder / "20240105090307Zenkaru.log";
    const std::vector<LogEntry> rows = {sampleRow(0, true, 3), sampleRow(2, false, 0)};
};

TEST_F(LogFileFixture, WritesEveryLineAndReplacesAnOlderFile)
{
    test::writeFile(path, "an older save that is longer than the new one............................................"
                          "...................................................................................");
    ASSERT_FALSE(WriteLogFile(path, rows));
    EXPECT_EQ(test::readFile(path), FormatLogLine(rows[0]) + FormatLogLine(rows[1]));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"20240105090307Zenkaru.log"});

    ASSERT_FALSE(WriteLogFile(path, {}));
    EXPECT_EQ(test::readFile(path), "");
}

TEST_F(LogFileFixture, FailedWriteKeepsTheFileThatStoodAndLeavesNoTemporary)
{
    const std::string good = FormatLogLine(rows[0]);
    test::writeFile(path, good);

    // A file size limit makes the write itself fail, as a full disk would.
    std::vector<LogEntry> many(50, rows[1]);
    std::error_code error;
    {
        const test::FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.set());
        error = WriteLogFile(path, many);
    }

    EXPECT_EQ(error, std::errc::file_too_large);
    EXPECT_EQ(test::readFile(path), good);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"20240105090307Zenkaru.log"});
}

TEST_F(LogFileFixture, UnwritablePlacesReportTheSystemReason)
{
    EXPECT_EQ(WriteLogFile(folder / "missing/x.log", rows), std::errc::no_such_file_or_directory);
    ::mkdir(path.c_str(), 0755);
    EXPECT_EQ(WriteLogFile(path, rows), std::errc::is_a_directory);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"20240105090307Zenkaru.log"});
}

// Names holding tabs or line breaks are renamed too (cleaning them is what a run may be for), so
// their rows are written with escapes and read back as they were.
TEST_F(LogFileFixture, TabsLineBreaksAndBackslashesAreEscapedAndReadBack)
{
    struct Case
    {
        std::string name;
        const char* written;
    };
    const Case cases[] = {
        {"/a\tb", "/a\\tb"},  {"/a\nb", "/a\\nb"},           {"/a\rb\r", "/a\\rb\\r"},
        {"/a\\b", "/a\\\\b"}, {"/\\t\t\\", "/\\\\t\\t\\\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        std::vector<LogEntry> withName = rows;
        withName.push_back(sampleRow(1, true, 0, c.name, c.name + "2"));
        ASSERT_FALSE(WriteLogFile(path, withName));
        const std::string text = test::readFile(path).value();
        EXPECT_NE(text.find(std::string(" ") + c.written + "\t"), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
        EXPECT_EQ(ParseLogText(text), withName);
    }
    // A backslash before anything else, as a log written before escapes could hold, stays itself.
    EXPECT_EQ(UnescapeText("C:\\data\\x\\"), "C:\\data\\x\\");
}

// Long texts are searched eight bytes at a time: each of the four characters is found wherever it
// stands in a word, and at the tail after the last whole word.
TEST(ResultLog, EscapesAreFoundAtEveryPlaceInALongText)
{
    const std::pair<char, const char*> specials[] = {{'\t', "\\t"}, {'\r', "\\r"}, {'\n', "\\n"}, {'\\', "\\\\"}};
    for (const auto& [special, escape] : specials) {
        for (std::size_t at = 0; at < 21; ++at) {
            std::string text(21, 'x');
            text[at] = special;
            std::string expected = text.substr(0, at) + escape + text.substr(at + 1);
            std::string out = "head";
            AppendEscapedText(out, text);
            EXPECT_EQ(out, "head" + expected) << "at " << at;
            EXPECT_EQ(UnescapeText(expected), text);
        }
    }
    std::string out;
    AppendEscapedText(out, std::string(64, '\x8d')); // high bytes are no escapes
    EXPECT_EQ(out, std::string(64, '\x8d'));
}

// The run's log kept as lines reads back as the rows it was made from, after its changes in place.
TEST(ResultLog, RunLogKeepsRowsAsTheirLines)
{
    std::vector<LogEntry> rows;
    RunLog log;
    log.setFolders("/来/", "/先/");
    // Enough rows to fill more than one piece of its text; a few outside the run's folders.
    for (int i = 0; i < 12000; ++i) {
        const std::string newPath = (i % 7 == 3 ? "/其/b" : i % 7 == 4 ? "/先" : "/先/b") + std::to_string(i);
        rows.push_back(sampleRow(i % 3, true, i % 4, (i % 7 == 5 ? "/来a\t" : "/来/a\t") + std::to_string(i), newPath));
        log.append(FormatLogLine(rows.back()));
    }
    ASSERT_EQ(log.size(), rows.size());
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(log.line(i), FormatLogLine(rows[i])) << i;
    }
    EXPECT_EQ(log.entries(), rows);

    log.setOutcome(5, false, 0);
    rows[5].ResultText = "ERROR";
    rows[5].TimeMode = "0";
    log.setOutcome(6, true, 3);
    rows[6].TimeMode = "3";
    EXPECT_TRUE(log.failed(5));
    EXPECT_FALSE(log.failed(6));

    // A longer line in the middle, a shorter one at the end.
    rows[9].NewPath = "/先/" + std::string(300, 'n');
    log.replace(9, FormatLogLine(rows[9]));
    rows.back().NewPath = "/";
    log.replace(rows.size() - 1, FormatLogLine(rows.back()));
    EXPECT_EQ(log.entries(), rows);

    log.popBack();
    rows.pop_back();
    log.append(FormatLogLine(rows[0]));
    rows.push_back(rows[0]);
    log.swap(0, 9);
    std::swap(rows[0], rows[9]);
    log.truncate(100);
    rows.resize(100);
    EXPECT_EQ(log.entries(), rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(log.entry(i), rows[i]) << i;
    }
    EXPECT_EQ(log.takeEntries(), rows);
    EXPECT_TRUE(log.empty());
}

TEST(ResultLog, ParseReadsBackWhatWasWritten)
{
    const std::vector<LogEntry> rows = {sampleRow(0, true, 3), sampleRow(1, false, 0, "/a b/c", "/d  e/f "),
                                        sampleRow(2, true, 2), sampleRow(1, true, 0, "", "")};
    std::string text;
    for (const LogEntry& row : rows) {
        text += FormatLogLine(row);
    }
    int errorLine = -1;
    EXPECT_EQ(ParseLogText(text, &errorLine), rows);
    EXPECT_EQ(errorLine, 0);

    std::string unixText = text;
    std::erase(unixText, '\r');
    EXPECT_EQ(ParseLogText(unixText), rows);
    EXPECT_EQ(ParseLogText(text.substr(0, text.size() - 2)), rows) << "last line without its line end";
    EXPECT_EQ(ParseLogText(""), std::vector<LogEntry>{});
}

TEST(ResultLog, ParseRefusesALineThatDoesNotFitAndNamesIt)
{
    const std::string good = FormatLogLine(sampleRow(1, true, 3, "/a", "/b"));
    const std::string times = "\t2001/02/03 04:05:06\t2001/02/03 04:05:07\t";
    const std::string tail = "\t2009/01/01 00:00:00\t2009/01/01 00:00:01\r\n";
    const std::string bad[] = {
        "1 RENAME       3 /a\tx" + times + "/b" + tail, // seven texts: a tab inside a path
        "1 RENAME       3 /a" + times + "/b\t2009/01/01 00:00:00\r\n",
        "1 RENAME       3 /a" + times + "/b" + tail.substr(0, tail.size() - 2) + "\t\r\n",
        "3 RENAME       3 /a" + times + "/b" + tail,
        "1 COPY         3 /a" + times + "/b" + tail,
        "1 RENAME error 3 /a" + times + "/b" + tail,
        "1 RENAME       4 /a" + times + "/b" + tail,
        "1 RENAME      3 /a" + times + "/b" + tail,
        "1 RENAME       3\t/a" + times + "/b" + tail,
        "1  RENAME       3 /a" + times + "/b" + tail,
        "\r\n",
        "1 RENAME\r\n",
    };
    for (const std::string& line : bad) {
        int errorLine = 0;
        EXPECT_EQ(ParseLogText(good + good + line + good, &errorLine), std::nullopt) << line;
        EXPECT_EQ(errorLine, 3) << line;
    }
}

} // namespace
} // namespace zenkaru
