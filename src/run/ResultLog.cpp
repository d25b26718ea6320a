#include "run/ResultLog.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/WholeFile.h"
#include "run/RunRecord.h"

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

} // namespace

std::optional<LogEntry> ParseLogLine(std::string_view line)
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

bool holdsByte(std::uint64_t word, unsigned char byte)
{
    const std::uint64_t x = word ^ (kEveryByte * byte);
    return ((x - kEveryByte) & ~x & kHighBits) != 0;
}

// How many bytes from the start hold none of the four, eight at a time: the whole text, nearly always.
std::size_t plainPrefix(std::string_view text)
{
    std::size_t i = 0;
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
            const char meant = next == 't'    ? '\t'
                               : next == 'r'  ? '\r'
                               : next == 'n'  ? '\n'
                               : next == '\\' ? '\\'
                                              : '\0';
            if (meant != '\0') {
                c = meant;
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
    line.reserve(kHeadLength + row.OldPath.size() + row.NewPath.size() + 4 * 19 + 7);
    AppendLogLine(line, row);
    return line;
}

namespace {

// Large enough that a run of a million rows keeps a few hundred pieces.
constexpr std::size_t kPieceBytes = 1 << 20;

std::string_view withoutLineEnd(std::string_view line)
{
    return line.ends_with("\r\n") ? line.substr(0, line.size() - 2) : line;
}

} // namespace

// Where the new path begins in a line: after the head and three texts, whose tabs are all escaped.
std::size_t newPathStart(std::string_view line)
{
    std::size_t at = kHeadLength;
    for (int texts = 0; texts < 3 && at != std::string_view::npos; ++texts) {
        at = line.find('\t', at);
        at = at == std::string_view::npos ? at : at + 1;
    }
    return at;
}

void RunLog::setFolders(std::string oldFolder, std::string newFolder)
{
    m_oldFolder = std::move(oldFolder);
    m_newFolder = std::move(newFolder);
}

std::string_view RunLog::kept(const Row& row) const
{
    return std::string_view(m_pieces[row.piece]).substr(row.offset, row.length);
}

void RunLog::appendLine(std::string& out, std::size_t row) const
{
    const Row& r = m_rows[row];
    const std::string_view text = kept(r);
    if (!r.inFolders) {
        out += text;
        return;
    }
    const std::size_t newPath = newPathStart(text);
    out.append(text.data(), kHeadLength);
    out += m_oldFolder;
    out.append(text.data() + kHeadLength, newPath - kHeadLength);
    out += m_newFolder;
    out.append(text.data() + newPath, text.size() - newPath);
}

std::string RunLog::line(std::size_t row) const
{
    std::string text;
    appendLine(text, row);
    return text;
}

LogEntry RunLog::entry(std::size_t row) const
{
    // Every line here was written by AppendLogLine or AppendLogHead, so it reads back whole.
    std::optional<LogEntry> parsed = ParseLogLine(withoutLineEnd(line(row)));
    return parsed ? std::move(*parsed) : LogEntry{};
}

bool RunLog::failed(std::size_t row) const
{
    return kept(m_rows[row]).substr(9, kErrorText.size()) == kErrorText;
}

std::vector<LogEntry> RunLog::entries() const
{
    std::vector<LogEntry> rows;
    rows.reserve(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        rows.push_back(entry(i));
    }
    return rows;
}

std::vector<LogEntry> RunLog::takeEntries()
{
    std::vector<std::size_t> rowsLeft(m_pieces.size());
    for (const Row& row : m_rows) {
        ++rowsLeft[row.piece];
    }
    std::vector<LogEntry> rows;
    rows.reserve(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        rows.push_back(entry(i));
        if (--rowsLeft[m_rows[i].piece] == 0) {
            std::string().swap(m_pieces[m_rows[i].piece]);
        }
    }
    *this = RunLog();
    return rows;
}

RunLog::Row RunLog::place(std::string_view text)
{
    if (m_pieces.empty() || m_pieces.back().size() + text.size() > m_pieces.back().capacity()) {
        m_pieces.emplace_back().reserve(std::max(kPieceBytes, text.size()));
    }
    std::string& piece = m_pieces.back();
    // A line is a few paths long, far below the 2 GiB its length field holds.
    const Row row{static_cast<std::uint32_t>(m_pieces.size() - 1), static_cast<std::uint32_t>(piece.size()),
                  static_cast<std::uint32_t>(text.size()) & 0x7fff'ffffU};
    piece += text;
    return row;
}

void RunLog::dropTextIfLast(const Row& row)
{
    std::string& piece = m_pieces[row.piece];
    if (row.piece + 1 == m_pieces.size() && row.offset + row.length == piece.size()) {
        piece.resize(row.offset);
    }
}

RunLog::Row RunLog::placeLine(std::string_view text)
{
    const bool head =
        text.size() > kHeadLength && text[1] == ' ' && text[8] == ' ' && text[14] == ' ' && text[16] == ' ';
    if (!head || m_oldFolder.empty() || text.substr(kHeadLength).compare(0, m_oldFolder.size(), m_oldFolder) != 0) {
        return place(text);
    }
    const std::size_t newPath = newPathStart(text);
    if (newPath == std::string_view::npos || text.substr(newPath).compare(0, m_newFolder.size(), m_newFolder) != 0) {
        return place(text);
    }
    m_short.assign(text.data(), kHeadLength);
    const std::size_t oldRest = kHeadLength + m_oldFolder.size();
    m_short.append(text.data() + oldRest, newPath - oldRest);
    m_short.append(text.data() + newPath + m_newFolder.size(), text.size() - newPath - m_newFolder.size());
    Row row = place(m_short);
    row.inFolders = 1;
    return row;
}

void RunLog::append(std::string_view text)
{
    m_rows.push_back(placeLine(text));
}

void RunLog::replace(std::size_t row, std::string_view text)
{
    dropTextIfLast(m_rows[row]);
    m_rows[row] = placeLine(text);
}

void RunLog::setOutcome(std::size_t row, bool success, int timeMode)
{
    const Row& r = m_rows[row];
    std::string& piece = m_pieces[r.piece];
    const std::string_view result = success ? kSuccessText : kErrorText;
    piece.replace(r.offset + 9, result.size(), result);
    piece[r.offset + 15] = static_cast<char>('0' + timeMode);
}

void RunLog::popBack()
{
    dropTextIfLast(m_rows.back());
    m_rows.pop_back();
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
    SettleUnfinishedRows(*record);
    return std::move(record->rows);
}

} // namespace zenkaru
