#pragma once

#include "run/RunRecord.h"
#include "types/DateTime.h"
#include "types/FileEntry.h"
#include "types/LogEntry.h"
#include "types/NewNameEntry.h"
#include "types/RowTime.h"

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

// The parts a run's row is logged from: its entry `oldName` got `newName` (or failed to), with the
// four times as their texts; `newCreatedText`, when given, is written instead of newCreated's text.
struct RunLine
{
    int operation = 0;
    bool success = true;
    int timeMode = 0;
    std::string_view oldName;
    RowTime oldCreated;
    RowTime oldModified;
    std::string_view newName;
    RowTime newCreated;
    RowTime newModified;
    std::optional<std::string_view> newCreatedText;
};

// The row's line as AppendLogLine writes it, each name after its folder's escaped text and "/"
// (`oldPrefix`, `newPrefix`).
void AppendRunLine(std::string& out, std::string_view oldPrefix, std::string_view newPrefix, const RunLine& row);

// A run's log: one row per target row it handled, in list order. A row keeps only what its target
// row and new name do not say (its result and time mode; the rare text that differs, kept whole),
// and its line is made when it is asked for: the log of a large run costs a few bytes a row.
// The rows it is made of belong to the caller and must outlive it.
class RunLog final
{
public:
    // Target row i goes to newNames[i] (no new name past its end, or without the list) by
    // `operation`, a folder row by a rename; the folders' texts escaped, each with its "/".
    void setRows(const std::vector<FileEntry>& targets, const std::vector<NewNameEntry>* newNames, int operation,
                 std::string oldPrefix, std::string newPrefix);

    // While the run works, by target row. The row is logged once it has an outcome.
    void setOutcome(std::size_t target, bool success, int timeMode);
    bool targetFailed(std::size_t target) const;
    // The text of the new creation time that differs from the new name's.
    void setNewCreatedText(std::size_t target, std::string_view text);
    // A whole line that differs ("\r\n" included, the head as AppendLogHead writes it); its result
    // and time mode become the row's outcome.
    void setLine(std::size_t target, std::string_view line);
    void setReason(std::size_t target, const RowFailure& reason);
    // Once the run is over: the logged rows in list order become the log's rows.
    void finish();

    std::size_t size() const { return m_listed ? m_listed->size() : m_logged; }
    bool empty() const { return size() == 0; }
    // Which target row the log's row `row` stands for.
    std::size_t targetOf(std::size_t row) const { return m_listed ? (*m_listed)[row] : row; }

    // Row `row`'s line appended to `out`.
    void appendLine(std::string& out, std::size_t row) const;
    std::string line(std::size_t row) const;
    LogEntry entry(std::size_t row) const;
    bool failed(std::size_t row) const;
    // Why the row failed (the system's reason, or the plan's state); none for most rows.
    RowFailure reason(std::size_t row) const;
    std::vector<LogEntry> entries() const;
    // The same, leaving this log empty.
    std::vector<LogEntry> takeEntries();

private:
    // A row's byte: logged, failed, its time mode, and which of its texts differ.
    enum : std::uint8_t {
        kLogged = 1,
        kFailed = 2,
        kTimeShift = 2, // two bits
        kTimeMask = 3 << kTimeShift,
        kOwnCreated = 16,
        kOwnLine = 32,
    };
    struct Text
    {
        std::uint32_t target;
        std::uint32_t offset;
        std::uint32_t length;
    };
    void keepText(std::size_t target, std::string_view text);
    std::string_view ownText(std::size_t target) const;
    void appendTargetLine(std::string& out, std::size_t target) const;

    const std::vector<FileEntry>* m_targets = nullptr;
    const std::vector<NewNameEntry>* m_newNames = nullptr;
    int m_operation = 0;
    std::string m_oldPrefix;
    std::string m_newPrefix;
    std::vector<std::uint8_t> m_rows; // by target row
    std::size_t m_logged = 0;
    // The log's rows by their target rows, once some target row has none; otherwise row i is target i.
    std::optional<std::vector<std::uint32_t>> m_listed;
    std::vector<Text> m_texts; // by target row once finished
    std::string m_textBytes;
    std::vector<std::pair<std::uint32_t, RowFailure>> m_reasons; // by target row once finished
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
