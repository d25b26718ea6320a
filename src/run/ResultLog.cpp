/*
 * Writes and reads the lines of a conversion log, and keeps a large run's log compactly in RunLog.
 * Lines share one shape: a fixed-width head, then six escaped texts between tabs. RunLog is used
 * in a set order: setRows, then outcomes, texts and reasons by target row, then finish, which
 * sorts the side lists that the lookups search. Its lines are put together only on request, from
 * the caller's rows, one state byte a target and the few kept texts. entry() goes through the text
 * form: it makes the line and parses it again.
 */
#include "run/ResultLog.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "engine/RunPlan.h"
#include "platform/WholeFile.h"
#include "run/RunRecord.h"

namespace zenkaru {
namespace {

constexpr std::array<std::string_view, 3> kOperationTexts = {"COPY  ", "RENAME", "MOVE  "};
constexpr std::string_view kSuccessText = "     ";
constexpr std::string_view kErrorText = "ERROR";
// "0 RENAME ERROR 3 ": the fixed-width head before the six texts.
constexpr std::size_t kHeadLength = 17;

// An operation outside the table gives six blanks, the width of the known texts, so the columns
// after it stay in place.
std::string operationText(int operation)
{
    if (operation >= 0 && operation < static_cast<int>(kOperationTexts.size())) {
        return std::string(kOperationTexts[static_cast<std::size_t>(operation)]);
    }
    return std::string(kOperationTexts[0].size(), ' ');
}

} // namespace

std::optional<LogEntry> ParseLogLine(std::string_view line)
{
    // The length is tested first, so the fixed positions below can be read. In "0 RENAME ERROR 3 "
    // the blanks stand at 1, 8, 14 and 16, the result at 9 to 13 and the time mode at 15.
    if (line.size() < kHeadLength || line[1] != ' ' || line[8] != ' ' || line[14] != ' ' || line[16] != ' ') {
        return std::nullopt;
    }
    const char operation = line[0];
    const char timeMode = line[15];
    const std::string_view opText = line.substr(2, 6);
    const std::string_view resultText = line.substr(9, 5);
    // The digit's range is tested before it serves as an index, which the left-to-right evaluation
    // guarantees. The text must match the digit: "1" goes only with "RENAME".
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
        // A tab must follow each of the first five texts and none may follow the sixth. A tab
        // inside a name is written as an escape, so a raw one is a separator.
        if (last != (tab == std::string_view::npos)) {
            return std::nullopt;
        }
        *texts[i] = UnescapeText(rest.substr(0, tab));
        rest.remove_prefix(last ? rest.size() : tab + 1);
    }
    return row;
}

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

namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The XOR turns a byte equal to the wanted one into zero, and the second step tells whether some
// byte is zero. For a tab, 0x09 becomes 0x00, and subtracting 1 sets its high bit; 0x0A becomes
// 0x03, then 0x02, and does not. Masking with ~x drops bytes whose high bit was set already, as in
// UTF-8 names. A borrow can mark a further byte only above a real match, so the yes or no is
// exact.
bool holdsByte(std::uint64_t word, unsigned char byte)
{
    const std::uint64_t x = word ^ (kEveryByte * byte);
    return ((x - kEveryByte) & ~x & kHighBits) != 0;
}

// How many bytes from the start hold none of the four, eight at a time: the whole text, nearly always.
std::size_t plainPrefix(std::string_view text)
{
    std::size_t i = 0;
    // Fewer than eight bytes at the end are left untested: a plain text of 20 bytes gives 16, and
    // the caller looks at the other 4 itself. The word is copied out because the text need not be
    // aligned.
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        if (holdsByte(word, '\t') || holdsByte(word, '\r') || holdsByte(word, '\n') || holdsByte(word, '\\')) {
            break;
        }
    }
    return i;
}

} // namespace

void AppendEscapedText(std::string& out, std::string_view text)
{
    // Names rarely hold any of the four: the bytes before the first word that may are taken whole,
    // the rest looked at one by one.
    std::size_t plain = 0;
    // `plain` is where the bytes not yet copied begin. For "a", tab, "b" the loop appends "a" and
    // the escape and sets it to 2; the append after the loop adds "b". A text with nothing to
    // escape is copied by that last append alone.
    for (std::size_t i = plainPrefix(text); i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\t' && c != '\r' && c != '\n' && c != '\\') {
            continue;
        }
        out.append(text.data() + plain, i - plain);
        out += '\\';
        out += c == '\t' ? 't' : c == '\r' ? 'r' : c == '\n' ? 'n' : '\\';
        plain = i + 1;
    }
    out.append(text.data() + plain, text.size() - plain);
}

std::string UnescapeText(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            // '\0' marks a pair that is no escape; the backslash is then kept and the next
            // character is read on its own turn.
            const char meant = next == 't'    ? '\t'
                               : next == 'r'  ? '\r'
                               : next == 'n'  ? '\n'
                               : next == '\\' ? '\\'
                                              : '\0';
            if (meant != '\0') {
                c = meant;
                // Skipping the second character keeps an escaped backslash from starting another
                // escape: two backslashes and "t" read as a backslash and "t", not as a tab.
                ++i;
            }
        }
        plain += c;
    }
    return plain;
}

void AppendLogHead(std::string& out, int operation, bool success, int timeMode)
{
    const bool known = operation >= 0 && operation < static_cast<int>(kOperationTexts.size());
    // One digit each for the operation and the time mode gives the fixed 17 bytes without
    // temporary strings. Other values take the loop below, where a longer number makes the head
    // wider, so the fixed positions no longer hold.
    if (known && timeMode >= 0 && timeMode <= 9) {
        out += static_cast<char>('0' + operation);
        out += ' ';
        out += kOperationTexts[static_cast<std::size_t>(operation)];
        out += ' ';
        out += success ? kSuccessText : kErrorText;
        out += ' ';
        out += static_cast<char>('0' + timeMode);
        out += ' ';
        return;
    }
    for (const std::string& head : {std::to_string(operation), operationText(operation),
                                    std::string(success ? kSuccessText : kErrorText), std::to_string(timeMode)}) {
        out += head;
        out += ' ';
    }
}

void AppendLogLine(std::string& out, const LogEntry& row)
{
    // The head's fields are written unescaped, each with its blank, so they must hold no tab or
    // line end.
    for (const std::string* head : {&row.Operation, &row.OperationText, &row.ResultText, &row.TimeMode}) {
        out += *head;
        out += ' ';
    }
    const std::string* const texts[] = {&row.OldPath, &row.OldCreated, &row.OldModified,
                                        &row.NewPath, &row.NewCreated, &row.NewModified};
    for (const std::string* text : texts) {
        if (text != texts[0]) {
            out += '\t';
        }
        AppendEscapedText(out, *text);
    }
    out += "\r\n";
}

std::string FormatLogLine(const LogEntry& row)
{
    std::string line;
    // Room for four times of 19 bytes, five tabs and the two bytes of the line end. Escapes can
    // make the line longer; the string then grows.
    line.reserve(kHeadLength + row.OldPath.size() + row.NewPath.size() + 4 * 19 + 7);
    AppendLogLine(line, row);
    return line;
}

namespace {

std::string_view withoutLineEnd(std::string_view line)
{
    return line.ends_with("\r\n") ? line.substr(0, line.size() - 2) : line;
}

} // namespace

void AppendRunLine(std::string& out, std::string_view oldPrefix, std::string_view newPrefix, const RunLine& row)
{
    AppendLogHead(out, row.operation, row.success, row.timeMode);
    out += oldPrefix;
    AppendEscapedText(out, row.oldName);
    out += '\t';
    // A time's text holds nothing to escape. A new time is most often the old one: its text is
    // copied rather than made again.
    const std::size_t oldCreated = out.size();
    AppendRowTime(out, row.oldCreated);
    // The offset lies past the tab added next, so the old creation text ends one byte before it.
    // If that text starts at 40 and is 19 bytes long, this is 60, and 60 - 1 - 40 gives back 19.
    const std::size_t oldModified = out.size() + 1;
    out += '\t';
    AppendRowTime(out, row.oldModified);
    const std::size_t oldEnd = out.size();
    out += '\t';
    out += newPrefix;
    AppendEscapedText(out, row.newName);
    out += '\t';
    // The given text goes before any comparison of times, and it is escaped because it is free
    // text rather than a formatted time.
    if (row.newCreatedText) {
        AppendEscapedText(out, *row.newCreatedText);
    } else if (row.newCreated == row.oldCreated) {
        // The string appends a part of itself, which std::string allows even when it has to
        // reallocate. Offsets are kept instead of views because the appends in between may move
        // the buffer.
        out.append(out, oldCreated, oldModified - 1 - oldCreated);
    } else {
        AppendRowTime(out, row.newCreated);
    }
    out += '\t';
    if (row.newModified == row.oldModified) {
        out.append(out, oldModified, oldEnd - oldModified);
    } else {
        AppendRowTime(out, row.newModified);
    }
    out += "\r\n";
}

void RunLog::setRows(const std::vector<FileEntry>& targets, const std::vector<NewNameEntry>* newNames, int operation,
                     std::string oldPrefix, std::string newPrefix)
{
    *this = RunLog();
    // Only the addresses of the caller's lists are kept. Each target starts with state 0, not
    // logged, and the setters index this vector, so setRows has to come before them.
    m_targets = &targets;
    m_newNames = newNames;
    m_operation = operation;
    m_oldPrefix = std::move(oldPrefix);
    m_newPrefix = std::move(newPrefix);
    m_rows.assign(targets.size(), 0);
}

void RunLog::setOutcome(std::size_t target, bool success, int timeMode)
{
    std::uint8_t& row = m_rows[target];
    // A row is counted on its first outcome only; a later one replaces the result and time mode
    // but not the marks for its own texts. A failure with time mode 2 gives 1 + 2 + 8 = 11, and a
    // success with mode 1 after it gives 1 + 4 = 5.
    m_logged += (row & kLogged) != 0 ? 0 : 1;
    row = static_cast<std::uint8_t>((row & (kOwnCreated | kOwnLine)) | kLogged | (success ? 0 : kFailed) |
                                    ((timeMode << kTimeShift) & kTimeMask));
}

bool RunLog::targetFailed(std::size_t target) const
{
    return (m_rows[target] & kFailed) != 0;
}

// The texts lie end to end in one string, and the entry takes its offset before the bytes are
// added. Offsets are 32 bits wide, which bounds the total. A replaced text's bytes stay until the
// log is reset.
void RunLog::keepText(std::size_t target, std::string_view text)
{
    // A text given again for the same row is found last; finish() keeps only that one.
    m_texts.push_back({static_cast<std::uint32_t>(target), static_cast<std::uint32_t>(m_textBytes.size()),
                       static_cast<std::uint32_t>(text.size())});
    m_textBytes += text;
}

void RunLog::setNewCreatedText(std::size_t target, std::string_view text)
{
    keepText(target, text);
    // The two marks exclude each other because finish() keeps one text per row: the mark has to
    // say how that last text is to be read.
    m_rows[target] = static_cast<std::uint8_t>((m_rows[target] & ~kOwnLine) | kOwnCreated);
}

// The line must hold a whole 17-byte head, since the outcome is read from fixed positions. Taking
// it from the line keeps failed() in agreement with what is printed.
void RunLog::setLine(std::size_t target, std::string_view line)
{
    keepText(target, line);
    // The head is the fixed-width one: the result at 9, the time mode at 15.
    const bool success = line.substr(9, 5) != "ERROR";
    setOutcome(target, success, line[15] - '0');
    m_rows[target] = static_cast<std::uint8_t>((m_rows[target] & ~kOwnCreated) | kOwnLine);
}

void RunLog::setReason(std::size_t target, const RowFailure& reason)
{
    // A reason with neither an error nor a state is not stored, so it does not clear one given
    // earlier for the row.
    if (reason.error || reason.state) {
        m_reasons.emplace_back(static_cast<std::uint32_t>(target), reason);
    }
}

void RunLog::finish()
{
    // By target row, the last given of each row kept.
    const auto byTarget = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(m_reasons.begin(), m_reasons.end(), byTarget);
    const auto sameTarget = [](const auto& a, const auto& b) { return a.first == b.first; };
    // The stable sort leaves a row's reasons in the order given, and running unique backwards
    // keeps the last of them, gathered at the end of the vector. From (2,A), (0,B), (2,C) the sort
    // gives (0,B), (2,A), (2,C), and (0,B), (2,C) remain. base() is the start of the kept part, so
    // what lies before it is erased.
    m_reasons.erase(m_reasons.begin(), std::unique(m_reasons.rbegin(), m_reasons.rend(), sameTarget).base());
    std::stable_sort(m_texts.begin(), m_texts.end(), [](const Text& a, const Text& b) { return a.target < b.target; });
    m_texts.erase(m_texts.begin(), std::unique(m_texts.rbegin(), m_texts.rend(), [](const Text& a, const Text& b) {
                                       return a.target == b.target;
                                   }).base());
    // The list is built only when some target has no outcome, as after a stopped run. With
    // outcomes for targets 0, 1 and 4 of five it is {0, 1, 4}, and log row 2 stands for target 4.
    if (m_logged != m_rows.size()) {
        std::vector<std::uint32_t> listed;
        listed.reserve(m_logged);
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if ((m_rows[i] & kLogged) != 0) {
                listed.push_back(static_cast<std::uint32_t>(i));
            }
        }
        m_listed = std::move(listed);
    }
}

// The binary search needs the order made by finish(). The view points into m_textBytes and holds
// only until that string changes.
std::string_view RunLog::ownText(std::size_t target) const
{
    const auto text = std::lower_bound(m_texts.begin(), m_texts.end(), target,
                                       [](const Text& t, std::size_t wanted) { return t.target < wanted; });
    if (text == m_texts.end() || text->target != target) {
        return {};
    }
    return std::string_view(m_textBytes).substr(text->offset, text->length);
}

void RunLog::appendTargetLine(std::string& out, std::size_t target) const
{
    const std::uint8_t state = m_rows[target];
    // A kept line already has its head and line end, so it goes out as it is, and the caller's
    // rows are not consulted.
    if ((state & kOwnLine) != 0) {
        out += ownText(target);
        return;
    }
    static const NewNameEntry kNoNewName;
    const FileEntry& old = (*m_targets)[target];
    const NewNameEntry& given =
        m_newNames != nullptr && target < m_newNames->size() ? (*m_newNames)[target] : kNoNewName;
    // The names are views into the caller's rows, so those must still be alive and unchanged here.
    // A folder row is logged as a rename whatever the run's operation is.
    RunLine row{IsFolderRow(old) ? static_cast<int>(opRename) : m_operation,
                (state & kFailed) == 0,
                (state & kTimeMask) >> kTimeShift,
                old.Name,
                old.Created,
                old.Modified,
                given.Name,
                given.Created,
                given.Modified,
                std::nullopt};
    if ((state & kOwnCreated) != 0) {
        row.newCreatedText = ownText(target);
    }
    AppendRunLine(out, m_oldPrefix, m_newPrefix, row);
}

void RunLog::appendLine(std::string& out, std::size_t row) const
{
    appendTargetLine(out, targetOf(row));
}

std::string RunLog::line(std::size_t row) const
{
    std::string text;
    appendLine(text, row);
    return text;
}

LogEntry RunLog::entry(std::size_t row) const
{
    // Every line here was written by AppendRunLine, or is a whole line as AppendLogLine writes one,
    // so it reads back whole.
    std::optional<LogEntry> parsed = ParseLogLine(withoutLineEnd(line(row)));
    return parsed ? std::move(*parsed) : LogEntry{};
}

bool RunLog::failed(std::size_t row) const
{
    return targetFailed(targetOf(row));
}

RowFailure RunLog::reason(std::size_t row) const
{
    // Reasons are keyed by target row, not by log row, so the row is translated first. The search
    // relies on finish() having sorted them.
    const std::uint32_t target = static_cast<std::uint32_t>(targetOf(row));
    const auto reason =
        std::lower_bound(m_reasons.begin(), m_reasons.end(), target,
                         [](const std::pair<std::uint32_t, RowFailure>& r, std::uint32_t t) { return r.first < t; });
    return reason != m_reasons.end() && reason->first == target ? reason->second : RowFailure{};
}

std::vector<LogEntry> RunLog::entries() const
{
    std::vector<LogEntry> rows;
    rows.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) {
        rows.push_back(entry(i));
    }
    return rows;
}

std::vector<LogEntry> RunLog::takeEntries()
{
    // The entries are made before the reset, because making them needs the state bytes, prefixes
    // and kept texts that the reset drops.
    std::vector<LogEntry> rows = entries();
    *this = RunLog();
    return rows;
}

std::string LogFileName(DateTime savedAt)
{
    const DateTimeFields f = DecodeDateTime(savedAt);
    char buffer[48];
    // Month to second are padded to two digits, so month 3 is written as 03 and names with years
    // of equal length sort by time.
    std::snprintf(buffer, sizeof buffer, "%d%02d%02d%02d%02d%02dZenkaru.log", f.year, f.month, f.day, f.hour, f.minute,
                  f.second);
    return buffer;
}

std::error_code WriteLogFile(const std::string& path, const std::vector<LogEntry>& rows)
{
    // The whole text is built in memory first, so the file is replaced in one call. No rows give
    // an empty file.
    std::string text;
    for (const LogEntry& row : rows) {
        AppendLogLine(text, row);
    }

    return ReplaceFileContents(path, text);
}

std::optional<std::vector<LogEntry>> ParseLogText(const std::string& text, int* errorLine)
{
    std::optional<RunRecord> record = ParseRunRecord(text, errorLine);
    if (!record) {
        return std::nullopt;
    }
    // Settling changes the record in place, so it has to come before the rows are moved out.
    SettleUnfinishedRows(*record);
    return std::move(record->rows);
}

} // namespace zenkaru
