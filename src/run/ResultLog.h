#pragma once

#include "types/DateTime.h"
#include "types/LogEntry.h"

#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace zenkaru {

void AddLogItem(std::vector<LogEntry>& rows, int operation, bool success, int timeMode, const std::string& oldPath,
                const std::string& oldCreated, const std::string& oldModified, const std::string& newPath,
                const std::string& newCreated, const std::string& newModified);

// AddLogItem for the run's own loop, taking the texts over instead of copying them.
void AppendLogItem(std::vector<LogEntry>& rows, int operation, bool success, int timeMode, std::string oldPath,
                   std::string oldCreated, std::string oldModified, std::string newPath, std::string newCreated,
                   std::string newModified);

// One line of the log file, "\r\n" included.
std::string FormatLogLine(const LogEntry& row);

// "<year><mm><dd><hh><nn><ss>Zenkaru.log" for the moment of saving.
std::string LogFileName(DateTime savedAt);

// Writes the rows to `path`, replacing a file of the same name; the error is the system's reason.
// The file is written beside `path` under a temporary name and renamed over it only when complete, so a
// failure leaves the old file, if any, as it was. A text holding a tab or a line break would make its
// line read back as other rows, so such rows refuse the whole file (invalid_argument, nothing written).
std::error_code WriteLogFile(const std::string& path, const std::vector<LogEntry>& rows);

// Reads a log file back. On a line that does not parse, returns nothing and sets errorLine (1-based).
// Lines end in "\r\n" or "\n". A line must hold the fixed-width head and then exactly six texts
// between tabs, with a known operation and its text, result text and time mode.
std::optional<std::vector<LogEntry>> ParseLogText(const std::string& text, int* errorLine = nullptr);

} // namespace zenkaru
