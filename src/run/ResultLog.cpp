#include "run/ResultLog.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <utility>

#include "platform/WholeFile.h"

namespace zenkaru {
namespace {

constexpr std::array<std::string_view, 3> kOperationTexts = {"COPY  ", "RENAME", "MOVE  "};
constexpr std::string_view kSuccessText = "     ";
constexpr std::string_view kErrorText = "ERROR";
// "0 RENAME ERROR 3 ": the fixed-width head before the six texts.
constexpr std::size_t kHeadLength = 17;

std::string operationText(int operation)
{
    if (operation >= 0 && operation < static_cast<int>(kOperationTexts.size())) {
        return std::string(kOperationTexts[static_cast<std::size_t>(operation)]);
    }
    return std::string(kOperationTexts[0].size(), ' ');
}

bool holdsLineBreakOrTab(const LogEntry& row)
{
    for (const std::string* field :
         {&row.Operation, &row.OperationText, &row.ResultText, &row.TimeMode, &row.OldPath, &row.OldCreated,
          &row.OldModified, &row.NewPath, &row.NewCreated, &row.NewModified}) {
        if (field->find_first_of("\t\r\n") != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::optional<LogEntry> parseLine(std::string_view line)
{
    if (line.size() < kHeadLength || line[1] != ' ' || line[8] != ' ' || line[14] != ' ' || line[16] != ' ') {
        return std::nullopt;
    }
    const char operation = line[0];
    const char timeMode = line[15];
    const std::string_view opText = line.substr(2, 6);
    const std::string_view resultText = line.substr(9, 5);
    if (operation < '0' || operation > '2' || opText != kOperationTexts[static_cast<std::size_t>(operation - '0')] ||
        (resultText != kSuccessText && resultText != kErrorText) || timeMode < '0' || timeMode > '3') {
        return std::nullopt;
    }
    LogEntry row;
    row.Operation.assign(1, operation);
    row.OperationText = opText;
    row.ResultText = resultText;
    row.TimeMode.assign(1, timeMode);

    std::string* const texts[] = {&row.OldPath, &row.OldCreated, &row.OldModified,
                                  &row.NewPath, &row.NewCreated, &row.NewModified};
    std::string_view rest = line.substr(kHeadLength);
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        const std::size_t tab = rest.find('\t');
        const bool last = i + 1 == std::size(texts);
        if (last != (tab == std::string_view::npos)) {
            return std::nullopt;
        }
        *texts[i] = rest.substr(0, tab);
        rest.remove_prefix(last ? rest.size() : tab + 1);
    }
    return row;
}

} // namespace

void AppendLogItem(std::vector<LogEntry>& rows, int operation, bool success, int timeMode, std::string oldPath,
                   std::string oldCreated, std::string oldModified, std::string newPath, std::string newCreated,
                   std::string newModified)
{
    LogEntry& row = rows.emplace_back();
    row.Operation = std::to_string(operation);
    row.OperationText = operationText(operation);
    row.ResultText = success ? kSuccessText : kErrorText;
    row.TimeMode = std::to_string(timeMode);
    row.OldPath = std::move(oldPath);
    row.OldCreated = std::move(oldCreated);
    row.OldModified = std::move(oldModified);
    row.NewPath = std::move(newPath);
    row.NewCreated = std::move(newCreated);
    row.NewModified = std::move(newModified);
}

void AddLogItem(std::vector<LogEntry>& rows, int operation, bool success, int timeMode, const std::string& oldPath,
                const std::string& oldCreated, const std::string& oldModified, const std::string& newPath,
                const std::string& newCreated, const std::string& newModified)
{
    AppendLogItem(rows, operation, success, timeMode, oldPath, oldCreated, oldModified, newPath, newCreated,
                  newModified);
}

std::string FormatLogLine(const LogEntry& row)
{
    std::string line;
    line.reserve(kHeadLength + row.OldPath.size() + row.NewPath.size() + 4 * 19 + 7);
    line += row.Operation;
    line += ' ';
    line += row.OperationText;
    line += ' ';
    line += row.ResultText;
    line += ' ';
    line += row.TimeMode;
    line += ' ';
    line += row.OldPath;
    line += '\t';
    line += row.OldCreated;
    line += '\t';
    line += row.OldModified;
    line += '\t';
    line += row.NewPath;
    line += '\t';
    line += row.NewCreated;
    line += '\t';
    line += row.NewModified;
    line += "\r\n";
    return line;
}

std::string LogFileName(DateTime savedAt)
{
    const DateTimeFields f = DecodeDateTime(savedAt);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%d%02d%02d%02d%02d%02dZenkaru.log", f.year, f.month, f.day, f.hour, f.minute,
                  f.second);
    return buffer;
}

std::error_code WriteLogFile(const std::string& path, const std::vector<LogEntry>& rows)
{
    std::string text;
    for (const LogEntry& row : rows) {
        if (holdsLineBreakOrTab(row)) {
            return std::make_error_code(std::errc::invalid_argument);
        }
        text += FormatLogLine(row);
    }

    return ReplaceFileContents(path, text);
}

std::optional<std::vector<LogEntry>> ParseLogText(const std::string& text, int* errorLine)
{
    std::vector<LogEntry> rows;
    std::string_view rest = text;
    int lineNumber = 0;
    while (!rest.empty()) {
        ++lineNumber;
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        std::optional<LogEntry> row = parseLine(line);
        if (!row) {
            if (errorLine) {
                *errorLine = lineNumber;
            }
            return std::nullopt;
        }
        rows.push_back(std::move(*row));
    }
    if (errorLine) {
        *errorLine = 0;
    }
    return rows;
}

} // namespace zenkaru
