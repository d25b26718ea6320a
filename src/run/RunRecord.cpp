#include "run/RunRecord.h"

#include <charconv>
#include <sys/stat.h>

#include "run/ResultLog.h"

namespace zenkaru {
namespace {

std::vector<std::string_view> splitTabs(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) {
            return fields;
        }
        line.remove_prefix(tab + 1);
    }
}

template <typename Number> bool readNumber(std::string_view text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool readHead(std::string_view line, RunRecord& record)
{
    const std::vector<std::string_view> fields = splitTabs(line);
    if (fields.size() < 5) {
        return false;
    }
    record.journal = true;
    record.startTime = fields[2];
    record.sourceFolder = UnescapeText(fields[3]);
    record.destinationFolder = UnescapeText(fields[4]);
    return true;
}

bool readEnd(std::string_view line, JournalEnd& end)
{
    const std::vector<std::string_view> fields = splitTabs(line);
    int stopped = 0;
    if (fields.size() < 6 || fields[0] != kEndTag || !readNumber(fields[2], end.rows) ||
        !readNumber(fields[3], end.placeholders) || !readNumber(fields[4], end.failures) ||
        !readNumber(fields[5], stopped)) {
        return false;
    }
    end.time = fields[1];
    end.stopped = stopped != 0;
    return true;
}

bool readUndo(std::string_view line, JournalUndo& undo)
{
    const std::vector<std::string_view> fields = splitTabs(line);
    if (fields.size() < 5 || fields[0] != kUndoneTag || !readNumber(fields[2], undo.rows) ||
        !readNumber(fields[3], undo.skipped) || !readNumber(fields[4], undo.failed)) {
        return false;
    }
    undo.time = fields[1];
    return true;
}

bool readCopy(std::string_view line, CopyFacts& facts)
{
    const std::vector<std::string_view> fields = splitTabs(line);
    return fields.size() >= 3 && fields[0] == kCopyTag && readNumber(fields[1], facts.size) &&
           readNumber(fields[2], facts.modifiedSeconds);
}

bool sameRow(const LogEntry& intent, const LogEntry& outcome)
{
    return intent.Operation == outcome.Operation && intent.OldPath == outcome.OldPath &&
           intent.NewPath == outcome.NewPath;
}

// Reads the lines of a journal after its first.
class JournalReader final
{
public:
    explicit JournalReader(RunRecord& record) : m_record(record) {}

    bool read(std::string_view line)
    {
        if (line.starts_with(kIntentPrefix)) {
            std::optional<LogEntry> intent = ParseLogLine(line.substr(kIntentPrefix.size()));
            if (!intent || m_record.end) {
                return false;
            }
            settlePending();
            m_pending = std::move(intent);
            return true;
        }
        if (line.starts_with(kEndTag)) {
            JournalEnd end;
            if (!readEnd(line, end) || m_record.end) {
                return false;
            }
            settlePending();
            m_record.end = std::move(end);
            return true;
        }
        if (line.starts_with(kUndoneTag)) {
            JournalUndo undo;
            if (!readUndo(line, undo)) {
                return false;
            }
            m_record.undos.push_back(std::move(undo));
            return true;
        }
        if (line.starts_with(kCopyTag)) {
            CopyFacts facts;
            if (!readCopy(line, facts) || m_pending || m_record.rows.empty() || !m_lastWasOutcome) {
                return false;
            }
            m_record.copies.back() = facts;
            m_lastWasOutcome = false;
            return true;
        }
        if (line.starts_with("#")) {
            return true;
        }
        std::optional<LogEntry> row = ParseLogLine(line);
        if (!row || m_record.end) {
            return false;
        }
        // A row that never reached the disk (a name that would leave its folder) has no intent.
        if (m_pending && !sameRow(*m_pending, *row)) {
            return false;
        }
        m_pending.reset();
        m_record.rows.push_back(std::move(*row));
        m_record.copies.emplace_back();
        m_lastWasOutcome = true;
        return true;
    }

    void finish() { settlePending(); }

private:
    void settlePending()
    {
        if (m_pending) {
            m_record.unfinished.push_back(m_record.rows.size());
            m_record.rows.push_back(std::move(*m_pending));
            m_record.copies.emplace_back();
            m_pending.reset();
        }
        m_lastWasOutcome = false;
    }

    RunRecord& m_record;
    std::optional<LogEntry> m_pending;
    bool m_lastWasOutcome = false;
};

bool entryExists(const std::string& path)
{
    struct stat info = {};
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

std::optional<RunRecord> ParseRunRecord(std::string_view text, int* errorLine)
{
    RunRecord record;
    JournalReader journal(record);
    int lineNumber = 0;
    auto fail = [&]() -> std::optional<RunRecord> {
        if (errorLine) {
            *errorLine = lineNumber;
        }
        return std::nullopt;
    };
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (lineNumber == 1 && line.starts_with(kJournalHead)) {
            if (!readHead(line, record)) {
                return fail();
            }
            continue;
        }
        if (!record.journal) {
            std::optional<LogEntry> row = ParseLogLine(line);
            if (!row) {
                return fail();
            }
            record.rows.push_back(std::move(*row));
            record.copies.emplace_back();
            continue;
        }
        // The writer may have been stopped in the middle of its last line.
        if (end == std::string_view::npos && !record.end) {
            break;
        }
        if (!journal.read(line)) {
            return fail();
        }
    }
    journal.finish();
    if (errorLine) {
        *errorLine = 0;
    }
    return record;
}

bool ParseJournalEnds(std::string_view head, std::string_view tail, bool tailIsWhole, RunRecord& record)
{
    record = {};
    const std::size_t headEnd = head.find('\n');
    std::string_view first = head.substr(0, headEnd);
    if (!first.empty() && first.back() == '\r') {
        first.remove_suffix(1);
    }
    if (headEnd == std::string_view::npos || !first.starts_with(kJournalHead) || !readHead(first, record)) {
        return false;
    }
    if (!tailIsWhole) {
        // The tail may begin in the middle of a line.
        const std::size_t lineEnd = tail.find('\n');
        tail.remove_prefix(lineEnd == std::string_view::npos ? tail.size() : lineEnd + 1);
    }
    while (!tail.empty()) {
        const std::size_t end = tail.find('\n');
        std::string_view line = tail.substr(0, end);
        tail.remove_prefix(end == std::string_view::npos ? tail.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        JournalEnd closing;
        JournalUndo undo;
        if (line.starts_with(kEndTag) && readEnd(line, closing)) {
            record.end = std::move(closing);
            record.undos.clear();
        } else if (line.starts_with(kUndoneTag) && readUndo(line, undo)) {
            record.undos.push_back(std::move(undo));
        }
    }
    return true;
}

void SettleUnfinishedRows(RunRecord& record)
{
    for (const std::size_t index : record.unfinished) {
        LogEntry& row = record.rows[index];
        const bool done = !entryExists(row.OldPath) && entryExists(row.NewPath);
        if (!done) {
            row.ResultText = "ERROR";
            row.TimeMode = "0";
        }
    }
    record.unfinished.clear();
}

} // namespace zenkaru
