#pragma once

#include "engine/DateTime.h"
#include "engine/run/LogEntry.h"

#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace zenkaru {

void AddLogItem(std::vector<LogEntry>& rows, int operation, bool success, int timeMode, const std::string& oldPath,
                const std::string& oldCreated, const std::string& oldModified, const std::string& newPath,
                const std::string& newCreated, const std::string& newModified);

// One line of the log file, "\r\n" included.
std::string FormatLogLine(const LogEntry& row);

// "<year><mm><dd><hh><nn><ss>Zenkaru.log" for the moment of saving.
std::string LogFileName(DateTime savedAt);

// Writes the rows to `path`, replacing a file of the same name; the error is the system's reason.
std::error_code WriteLogFile(const std::string& path, const std::vector<LogEntry>& rows);

// Reads a log file back. On a line that does not parse, returns nothing and sets errorLine (1-based).
std::optional<std::vector<LogEntry>> ParseLogText(const std::string& text, int* errorLine = nullptr);

} // namespace zenkaru
