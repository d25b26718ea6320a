/*
 * Builds the rows of a conversion log, writes them to a text file and reads such text back. A line
 * is a fixed-width head, six texts parted by tabs, and CR LF; FormatLogLine and parseLine must
 * agree on that layout. Nothing is escaped, so WriteLogFile refuses rows whose texts hold a tab or
 * line break. It writes to a temporary file beside the target and renames it into place, so a
 * failed write leaves an existing log as it was.
 */
#include "engine/run/ResultLog.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace zenkaru {
namespace {

// Indexed by the operation number. Each text is padded to six characters because parseLine cuts
// the head at fixed columns.
constexpr std::array<std::string_view, 3> kOperationTexts = {"COPY  ", "RENAME", "MOVE  "};
// Five blanks, as wide as "ERROR", to keep the columns after it in place.
constexpr std::string_view kSuccessText = "     ";
constexpr std::string_view kErrorText = "ERROR";
// "0 RENAME ERROR 3 ": the fixed-width head before the six texts.
constexpr std::size_t kHeadLength = 17;

std::string operationText(int operation)
{
    if (operation >= 0 && operation < static_cast<int>(kOperationTexts.size())) {
        return std::string(kOperationTexts[static_cast<std::size_t>(operation)]);
    }
    // An operation outside the table gets six blanks, so the line keeps its width.
    return std::string(kOperationTexts[0].size(), ' ');
}

// Covers all ten fields, since FormatLogLine writes each as it stands: a tab in a path would shift
// the fields after it, and a line break would split the row.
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

// Call it directly after the failed system call, before anything else can change errno.
std::error_code lastError()
{
    return {errno, std::system_category()};
}

std::error_code writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        // write may take only part of the data; the loop goes on with the rest and repeats a call
        // that a signal interrupted.
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return lastError();
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Opens a new file beside `path` that no one else can have opened; the mode is what a plain
// create would give, umask included.
int createTemporaryBeside(const std::string& path, std::string& temporaryPath, std::error_code& error)
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[24];
        // A dot, 16 hex digits, "~" and the closing null make 19 characters, within the 24 of the
        // buffer.
        std::snprintf(suffix, sizeof suffix, ".%016llx~", static_cast<unsigned long long>(random()));
        temporaryPath = path + suffix;
        // O_EXCL makes open fail when the name already exists, so no existing file is opened or
        // truncated.
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            return fd;
        }
        // Only a taken name is worth another try; an error such as a missing folder would come
        // back each time.
        if (errno != EEXIST) {
            error = lastError();
            return -1;
        }
    }
    error = std::make_error_code(std::errc::file_exists);
    return -1;
}

std::optional<LogEntry> parseLine(std::string_view line)
{
    // The length test comes first so that the fixed indexes are valid. Columns: operation at 0,
    // its text at 2 to 7, result at 9 to 13, time mode at 15, blanks between.
    if (line.size() < kHeadLength || line[1] != ' ' || line[8] != ' ' || line[14] != ' ' || line[16] != ' ') {
        return std::nullopt;
    }
    const char operation = line[0];
    const char timeMode = line[15];
    const std::string_view opText = line.substr(2, 6);
    const std::string_view resultText = line.substr(9, 5);
    // The digit is checked before it indexes the table, and number and text must agree: "1" is
    // accepted only with "RENAME".
    if (operation < '0' || operation > '2' || opText != kOperationTexts[static_cast<std::size_t>(operation - '0')] ||
        (resultText != kSuccessText && resultText != kErrorText) || timeMode < '0' || timeMode > '3') {
        return std::nullopt;
    }
    LogEntry row;
    row.Operation.assign(1, operation);
    row.OperationText = opText;
    row.ResultText = resultText;
    row.TimeMode.assign(1, timeMode);

    // The order here is the order of the texts in the line, the same as in FormatLogLine.
    std::string* const texts[] = {&row.OldPath, &row.OldCreated, &row.OldModified,
                                  &row.NewPath, &row.NewCreated, &row.NewModified};
    std::string_view rest = line.substr(kHeadLength);
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        const std::size_t tab = rest.find('\t');
        const bool last = i + 1 == std::size(texts);
        // Each text but the last must end at a tab, and the last must hold none, so exactly five
        // tabs are accepted; four or six reject the line.
        if (last != (tab == std::string_view::npos)) {
            return std::nullopt;
        }
        *texts[i] = rest.substr(0, tab);
        rest.remove_prefix(last ? rest.size() : tab + 1);
    }
    return row;
}

} // namespace

// Takes the texts by value and moves them into the row, so a caller that is done with its strings
// can hand them over without a copy.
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
    // Allows 19 characters for each of the four date texts, and 7 for five tabs and CR LF. Longer
    // dates only cost another allocation.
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

// Zero padding keeps each part at a fixed width (month 3 is "03"), so names with four-digit years
// sort by time.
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
        // All rows are checked and formatted before a file is created, so a refused row leaves the
        // disk untouched.
        if (holdsLineBreakOrTab(row)) {
            return std::make_error_code(std::errc::invalid_argument);
        }
        text += FormatLogLine(row);
    }

    std::string temporaryPath;
    std::error_code error;
    const int fd = createTemporaryBeside(path, temporaryPath, error);
    if (fd < 0) {
        return error;
    }
    error = writeAll(fd, text);
    // The data is flushed before the rename; otherwise a crash could leave the final name on a
    // file whose contents never reached the disk.
    if (!error && ::fsync(fd) != 0) {
        error = lastError();
    }
    // The descriptor is closed even after a failed write, and a close error counts only when no
    // earlier one is held.
    if (::close(fd) != 0 && !error) {
        error = lastError();
    }
    // Within one folder rename replaces the target in a single step, so a reader sees the old log
    // or the complete new one.
    if (!error && ::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        error = lastError();
    }
    if (error) {
        ::unlink(temporaryPath.c_str());
    }
    return error;
}

// All or nothing: one bad line discards the rows read so far. An empty text is valid and gives an
// empty list.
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
        // A bare "\n" ends a line too. Without a final "\n", a trailing CR is kept as part of the
        // last text.
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // An empty line is shorter than the head, so it fails like any malformed one.
        std::optional<LogEntry> row = parseLine(line);
        if (!row) {
            if (errorLine) {
                *errorLine = lineNumber;
            }
            return std::nullopt;
        }
        rows.push_back(std::move(*row));
    }
    // Line numbers start at 1, so 0 tells the caller that no line failed.
    if (errorLine) {
        *errorLine = 0;
    }
    return rows;
}

} // namespace zenkaru
