#pragma once

#include "types/DateTime.h"
#include "types/LogEntry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace zenkaru {

void AddLogItem(std::vector<LogEntry>& rows, int operation, bool success, int timeMode, const std::string& oldPath,
                const std::string& oldCreated, const std::string& oldModified, const std::string& newPath,
                const std::string& newCreated, const std::string& newModified);

// AddLogItem for the run's own loop, taking the texts over instead of copying them.
void AppendLogItem(std::vector<LogEntry>& rows, int operation, bool success, int timeMode, std::string oldPath,
                   std::string oldCreated, std::string oldModified, std::string newPath, std::string newCreated,
                   std::string newModified);

// One line of the log file, "\r\n" included. In the six texts a tab, carriage return, line feed
// and backslash are written as "\t", "\r", "\n" and "\\", so that names holding them (cleaning
// such names is what a run may be for) keep their row on one line of six texts.
std::string FormatLogLine(const LogEntry& row);
// The same line appended to `out`, so that a writer of many lines reuses one buffer.
void AppendLogLine(std::string& out, const LogEntry& row);

// The fixed-width head of a log line, "1 RENAME       0 ", as AppendLogLine writes it.
void AppendLogHead(std::string& out, int operation, bool success, int timeMode);

// A text with those four characters written as their escapes, appended to `out`, and the way back.
// A backslash before any other character, or at the end, is read as itself, so that a log written
// before names were escaped reads as it did.
void AppendEscapedText(std::string& out, std::string_view text);
std::string UnescapeText(std::string_view text);

// A run's log rows kept as their lines (AppendLogLine's text, "\r\n" included), each formatted once:
// the journal and the printed log take the same text, and a row costs its line's bytes rather than
// ten strings. The text lives in large pieces, so that a long run never copies it to grow; the run's
// two folders, which begin nearly every row's two paths, are kept once.
class RunLog final
{
public:
    std::size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    void reserve(std::size_t rows) { m_rows.reserve(rows); }

    // The texts that begin the old and the new paths of the run's rows: each escaped folder and its "/".
    // Given before the first row.
    void setFolders(std::string oldFolder, std::string newFolder);

    // Row `row`'s line appended to `out`.
    void appendLine(std::string& out, std::size_t row) const;
    std::string line(std::size_t row) const;
    LogEntry entry(std::size_t row) const;
    bool failed(std::size_t row) const;
    std::vector<LogEntry> entries() const;
    // The same, leaving this log empty: each piece of text goes once its rows are read, so that a
    // long run's rows are not held twice over.
    std::vector<LogEntry> takeEntries();

    // `text` is a whole line; it must not lie in this log.
    void append(std::string_view text);
    void replace(std::size_t row, std::string_view text);
    // The result text and time mode, written over the row's own.
    void setOutcome(std::size_t row, bool success, int timeMode);
    void popBack();
    void swap(std::size_t a, std::size_t b) { std::swap(m_rows[a], m_rows[b]); }
    void truncate(std::size_t rows) { m_rows.resize(rows); }

private:
    struct Row
    {
        std::uint32_t piece = 0;
        std::uint32_t offset = 0;
        std::uint32_t length : 31 = 0;
        std::uint32_t inFolders : 1 = 0; // kept without the two folders' texts
    };
    Row place(std::string_view text);
    Row placeLine(std::string_view text);
    std::string_view kept(const Row& row) const;
    // Gives back the text of `row` when it is the last in the pieces.
    void dropTextIfLast(const Row& row);

    std::vector<std::string> m_pieces;
    std::vector<Row> m_rows;
    std::string m_oldFolder;
    std::string m_newFolder;
    std::string m_short; // a line without its folders, on its way into a piece
};

// "<year><mm><dd><hh><nn><ss>Zenkaru.log" for the moment of saving.
std::string LogFileName(DateTime savedAt);

// Writes the rows to `path`, replacing a file of the same name; the error is the system's reason.
// The file is written beside `path` under a temporary name and renamed over it only when complete,
// so a failure leaves the old file, if any, as it was.
std::error_code WriteLogFile(const std::string& path, const std::vector<LogEntry>& rows);

// One log line without its line end: the fixed-width head and then exactly six texts between tabs,
// with a known operation and its text, result text and time mode; the texts unescaped.
std::optional<LogEntry> ParseLogLine(std::string_view line);

// Reads a log file back: a saved log, or a run's journal (see RunRecord.h), whose rows without an
// outcome are settled by looking at the disk. On a line that does not parse, returns nothing and
// sets errorLine (1-based). Lines end in "\r\n" or "\n".
std::optional<std::vector<LogEntry>> ParseLogText(const std::string& text, int* errorLine = nullptr);

} // namespace zenkaru
