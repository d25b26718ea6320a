/*
 * Pins down the text log of a conversion run, from the columns of one row to the saved file and
 * back. Rows are built through AddLogItem, FormatLogLine turns them into lines, and ParseLogText
 * has to return equal rows, so a change to the format must keep writer and parser in step. The
 * file tests share a temporary folder and compare its whole listing, which exposes leftovers.
 * RunLog takes its target rows first, then outcomes, reasons and replacements by target index,
 * then finish; after that it is read by log index and compared with entries built by hand.
 */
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
    // at(0) throws if AddLogItem added nothing, so a broken helper fails the test instead of
    // reading past an empty vector.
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
    // The padded texts are spelled out because their widths are part of the format: the operation
    // takes six characters and the result five, with five blanks standing for success. The values
    // are positional, so they must follow the member order of LogEntry.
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
    // The fixed columns take 17 bytes: number, space, six characters, space, five characters,
    // space, time mode, space. The seven blanks after RENAME are thus one separator, an empty
    // result and another separator. From the old path on, tabs separate the texts.
    EXPECT_EQ(FormatLogLine(sampleRow(1, true, 3)),
              "1 RENAME       3 /来/a.txt\t2001/02/03 04:05:06\t2001/02/03 "
              "04:05:07\t/先/b.txt\t2009/01/01 00:00:00\t2009/01/01 00:00:01\r\n");
    // 19 bytes are the 17 of the fixed columns, the one-letter path and the tab that ends it.
    EXPECT_EQ(FormatLogLine(sampleRow(0, false, 0, "a", "b")).substr(0, 19), "0 COPY   ERROR 0 a\t");
}

TEST(ResultLog, FileNameFromTheSaveTime)
{
    struct Case
    {
        DateTimeFields at;
        const char* name;
    };
    // Month, day and time are padded to two digits but the year is not, so 987 gives a name one
    // digit shorter. The 999 in the last field neither appears nor rounds the second up.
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
    // Must stay declared before path, whose initialiser uses it; members are initialised in the
    // order of their declaration.
    TempFolder folder;
    const std::string path = folder / "20240105090307Zenkaru.log";
    const std::vector<LogEntry> rows = {sampleRow(0, true, 3), sampleRow(2, false, 0)};
};

TEST_F(LogFileFixture, WritesEveryLineAndReplacesAnOlderFile)
{
    test::writeFile(path, "an older save that is longer than the new one............................................"
                          "...................................................................................");
    // The returned error converts to true when it is set, so ASSERT_FALSE means the write
    // succeeded.
    ASSERT_FALSE(WriteLogFile(path, rows));
    EXPECT_EQ(test::readFile(path), FormatLogLine(rows[0]) + FormatLogLine(rows[1]));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"20240105090307Zenkaru.log"});

    // An empty list is still a save: it leaves a file of zero bytes, with nothing of the two rows
    // written before.
    ASSERT_FALSE(WriteLogFile(path, {}));
    EXPECT_EQ(test::readFile(path), "");
}

TEST_F(LogFileFixture, FailedWriteKeepsTheFileThatStoodAndLeavesNoTemporary)
{
    const std::string good = FormatLogLine(rows[0]);
    test::writeFile(path, good);

    // A file size limit makes the write itself fail, as a full disk would.
    std::vector<LogEntry> many(50, rows[1]);
    // Declared outside the block so that the result outlives the limit, and the checks below run
    // after the limit object is gone.
    std::error_code error;
    {
        // Each of these lines is 120 bytes long, so 50 rows need 6000 and cannot fit in 1000.
        const test::FileSizeLimit limit(1000);
        // Without the limit the write would succeed and the test would show nothing about failure.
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
    // A folder now stands at the log's own path. The write has to report that, leave the folder in
    // place and add no second name beside it.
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
    // The last name holds a backslash followed by the letter t, then a real tab, then a backslash.
    // Doubling the backslash keeps the first two apart from an escaped tab when the line is read
    // back.
    const Case cases[] = {
        {"/a\tb", "/a\\tb"},  {"/a\nb", "/a\\nb"},           {"/a\rb\r", "/a\\rb\\r"},
        {"/a\\b", "/a\\\\b"}, {"/\\t\t\\", "/\\\\t\\t\\\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        std::vector<LogEntry> withName = rows;
        // The added 2 puts an ordinary character after a name's final backslash or line break, so
        // the new path tests that place as well.
        withName.push_back(sampleRow(1, true, 0, c.name, c.name + "2"));
        ASSERT_FALSE(WriteLogFile(path, withName));
        const std::string text = test::readFile(path).value();
        // The space before and the tab after tie the match to the whole old path column, not to a
        // part of it.
        EXPECT_NE(text.find(std::string(" ") + c.written + "\t"), std::string::npos) << text;
        // Two fixture rows and this one make three line ends; a line feed left raw in a name would
        // raise the count.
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
        // 21 characters are two whole words of eight and a tail of five: places 0 to 15 fall in
        // the words, 16 to 20 in the tail.
        for (std::size_t at = 0; at < 21; ++at) {
            std::string text(21, 'x');
            text[at] = special;
            std::string expected = text.substr(0, at) + escape + text.substr(at + 1);
            // Text already in the output must survive, since the function appends.
            std::string out = "head";
            AppendEscapedText(out, text);
            EXPECT_EQ(out, "head" + expected) << "at " << at;
            EXPECT_EQ(UnescapeText(expected), text);
        }
    }
    std::string out;
    // 0x8d is a carriage return, 0x0d, with the high bit set, so a word search that lost that bit
    // would escape it by mistake.
    AppendEscapedText(out, std::string(64, '\x8d')); // high bytes are no escapes
    EXPECT_EQ(out, std::string(64, '\x8d'));
}

// The run's log made from its target rows reads back as the rows written whole would: each row's
// outcome, a creation time or a whole line that differs, rows left out, and lists out of step.
TEST(ResultLog, RunLogMakesEachRowsLineFromItsTargetRow)
{
    const RowTime created = RowTimeFromText("2001/02/03 04:05:06");
    const RowTime modified = RowTimeFromText("2001/02/03 04:05:07");
    const RowTime newCreated = RowTimeFromText("2009/01/01 00:00:00");
    std::vector<FileEntry> targets;
    std::vector<NewNameEntry> newNames;
    for (int i = 0; i < 12; ++i) {
        // Names to escape, a row without times, a folder row (always a rename), a placeholder.
        const std::string name = (i == 4 ? "a\t\\" : "a") + std::to_string(i);
        targets.push_back(
            {i == 7 ? "" : name, i == 3 ? FileEntry::kFolderBytes : 10, i == 5 ? RowTime() : created, modified});
        newNames.push_back({i == 7 ? "" : "n\n" + std::to_string(i), newCreated, i == 5 ? RowTime() : modified});
    }
    // Builds the row with raw paths, while the log gets its old prefix already escaped. Equal
    // lines therefore show that the prefix is not escaped twice and that the names are escaped at
    // all.
    const auto expected = [&](std::size_t i, int operation, bool success, int timeMode, const std::string& newPath) {
        return LogEntry{
            std::to_string(operation),          operation == 0 ? "COPY  " : operation == 1 ? "RENAME" : "MOVE  ",
            success ? "     " : "ERROR",        std::to_string(timeMode),
            "/来\t/" + targets[i].Name,         FormatRowTime(targets[i].Created),
            FormatRowTime(targets[i].Modified), newPath,
            FormatRowTime(newNames[i].Created), FormatRowTime(newNames[i].Modified)};
    };
    const auto newPath = [&](std::size_t i) { return "/先/" + newNames[i].Name; };

    RunLog log;
    std::string oldPrefix;
    AppendEscapedText(oldPrefix, "/来\t/");
    log.setRows(targets, &newNames, opCopy, oldPrefix, "/先/");
    std::vector<LogEntry> rows;
    std::vector<RowFailure> reasons;
    // Leaving out rows 7 and 9 shifts the later ones: target 8 becomes log row 7, target 10 row 8
    // and target 11 row 9. The indexes into rows and reasons below are log indexes, those given to
    // log are target indexes.
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // Row 7 is a placeholder and row 9 was not reached: neither is logged.
        if (i == 7 || i == 9) {
            continue;
        }
        // Rows 1, 4 and 10 fail; a failed row has time mode 0.
        const bool success = i % 3 != 1;
        const int timeMode = success ? static_cast<int>(i % 4) : 0;
        log.setOutcome(i, true, 3);
        log.setOutcome(i, success, timeMode); // the last outcome counts
        // Row 3 is a folder, so it is expected as a rename although the run copies.
        rows.push_back(expected(i, i == 3 ? 1 : 0, success, timeMode, newPath(i)));
        reasons.emplace_back();
        if (!success) {
            reasons.back().error = std::make_error_code(std::errc::file_exists);
            log.setReason(i, reasons.back());
        }
    }
    // A creation time the destination could not take: the row tells the real one.
    log.setNewCreatedText(2, "2020/05/05 05:05:05");
    rows[2].NewCreated = "2020/05/05 05:05:05";
    // Whole lines, one given twice, and one after a creation time: the last one counts.
    LogEntry cycled = expected(6, 1, true, 2, "/先/.zenkaru-swap");
    log.setLine(6, FormatLogLine(expected(6, 1, false, 0, "/先/x")));
    // The first line says ERROR and the second succeeded, so failed(6) must follow the line given
    // last.
    log.setLine(6, FormatLogLine(cycled));
    rows[6] = cycled;
    LogEntry broken = expected(10, 1, false, 0, "/先/b\\c");
    log.setNewCreatedText(10, "2020/05/05 05:05:05");
    // A whole line replaces the creation time set just before, so broken expects the one from
    // newNames.
    log.setLine(10, FormatLogLine(broken));
    rows[8] = broken;
    reasons[8] = RowFailure{{}, RowState::Exists};
    log.setReason(10, reasons[8]);
    // A row that went back when its cycle broke keeps its creation time.
    log.setNewCreatedText(11, "2021/01/01 00:00:00");
    // Unlike a whole line, an outcome changes just the result and the time mode. No reason was set
    // for this row, so it is failed with an empty one.
    log.setOutcome(11, false, 0);
    rows[9].NewCreated = "2021/01/01 00:00:00";
    rows[9].ResultText = "ERROR";
    rows[9].TimeMode = "0";
    log.finish();

    ASSERT_EQ(log.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(log.line(i), FormatLogLine(rows[i])) << i;
        EXPECT_EQ(log.entry(i), rows[i]) << i;
        EXPECT_EQ(log.failed(i), rows[i].ResultText == "ERROR") << i;
        EXPECT_EQ(log.reason(i), reasons[i]) << i;
    }
    EXPECT_EQ(log.targetOf(8), 10U);
    EXPECT_EQ(log.entries(), rows);
    // Has to come last, because taking the entries empties the log.
    EXPECT_EQ(log.takeEntries(), rows);
    EXPECT_TRUE(log.empty());

    // Lists out of step: no new names, every row logged as it was given.
    RunLog unpaired;
    // Without new names nothing marks a placeholder, so all twelve rows are logged, row 7 too. The
    // new path is then the bare prefix and both new times are empty, which leaves two tabs before
    // the line end.
    unpaired.setRows(targets, nullptr, opRename, "/来/", "/先/");
    for (std::size_t i = 0; i < targets.size(); ++i) {
        unpaired.setOutcome(i, false, 0);
    }
    unpaired.finish();
    ASSERT_EQ(unpaired.size(), targets.size());
    std::string line = "1 RENAME ERROR 0 /来/a\\t\\\\4\t2001/02/03 04:05:06\t2001/02/03 04:05:07\t/先/\t\t\r\n";
    EXPECT_EQ(unpaired.line(4), line);
}

TEST(ResultLog, ParseReadsBackWhatWasWritten)
{
    // Spaces inside and at the end of paths, and empty paths, must survive: the texts may be split
    // at tabs but not trimmed or split at blanks.
    const std::vector<LogEntry> rows = {sampleRow(0, true, 3), sampleRow(1, false, 0, "/a b/c", "/d  e/f "),
                                        sampleRow(2, true, 2), sampleRow(1, true, 0, "", "")};
    std::string text;
    for (const LogEntry& row : rows) {
        text += FormatLogLine(row);
    }
    // Starts at -1 so that the 0 expected below proves the parser sets it on success too.
    int errorLine = -1;
    EXPECT_EQ(ParseLogText(text, &errorLine), rows);
    EXPECT_EQ(errorLine, 0);

    std::string unixText = text;
    std::erase(unixText, '\r');
    EXPECT_EQ(ParseLogText(unixText), rows);
    EXPECT_EQ(ParseLogText(text.substr(0, text.size() - 2)), rows) << "last line without its line end";
    // Empty text is a valid log of no rows, unlike the nullopt given for a line that does not fit.
    EXPECT_EQ(ParseLogText(""), std::vector<LogEntry>{});
}

TEST(ResultLog, ParseRefusesALineThatDoesNotFitAndNamesIt)
{
    const std::string good = FormatLogLine(sampleRow(1, true, 3, "/a", "/b"));
    const std::string times = "\t2001/02/03 04:05:06\t2001/02/03 04:05:07\t";
    const std::string tail = "\t2009/01/01 00:00:00\t2009/01/01 00:00:01\r\n";
    // After the first, the lines have five texts, an empty seventh text, an unknown operation, a
    // number that disagrees with its text, a lower-case result, time mode 4, a blank too few, a
    // tab for a space, a blank too many, nothing at all, and a line cut short.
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
