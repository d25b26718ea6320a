/*
 * Reads saved logs and journals into a RunRecord, and writes the journal's extra lines.
 * RecordBuilder takes one line at a time and pairs each outcome with the oldest waiting intent;
 * ParseRunRecord feeds it from memory and ReadRunRecordFile from a file, and both must call
 * finish() after the last line. Intents without outcomes become unfinished rows, which
 * SettleUnfinishedRows later decides by looking at the disk. ParseUndoRecord and ParseJournalEnds
 * skip the builder but share its parsing of undo lines. The Append functions must keep the field
 * order that the readers expect.
 */
#include "run/RunRecord.h"

#include <charconv>
#include <deque>
#include <sys/stat.h>

#include "platform/FileDescriptor.h"
#include "platform/WholeFile.h"
#include "run/ResultLog.h"

namespace zenkaru {
namespace {

// Longer than any line a log or journal can hold (two paths of PATH_MAX and the times).
constexpr std::size_t kMaxLineBytes = 64 * 1024;

// Returns at least one field, even for an empty line, so callers may look at fields[0] unchecked.
// Empty fields are kept: "a\t\tb" gives "a", "" and "b". The views point into `line` and last only
// as long as its text.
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

// The whole text must be the number: "12x", " 12", an empty field and a value too large for the
// type all fail. `value` may have been changed even when the result is false.
template <typename Number> bool readNumber(std::string_view text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The journal head itself holds a tab, so the tag and the format number are fields 0 and 1 and the
// start time is field 2. A missing or unreadable sixth field just leaves startUtc empty.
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
    std::int64_t utc = 0;
    if (fields.size() >= 6 && readNumber(fields[5], utc)) {
        record.startUtc = utc;
    }
    return true;
}

// The first field must equal the tag exactly, which the callers' prefix test does not ensure. A
// last field of 1 sets only `stopped`; 2 sets `stopped` and `cancelled`.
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
    end.cancelled = stopped == static_cast<int>(JournalStop::Cancelled);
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

// Reads five numbers starting at field `at`: with `at` 1 the line needs 6 fields, with `at` 6 it
// needs 11.
bool readIdentityFields(const std::vector<std::string_view>& fields, std::size_t at, FileIdentity& identity)
{
    return fields.size() >= at + 5 && readNumber(fields[at], identity.device) &&
           readNumber(fields[at + 1], identity.inode) && readNumber(fields[at + 2], identity.size) &&
           readNumber(fields[at + 3], identity.modifiedNanoseconds) &&
           readNumber(fields[at + 4], identity.changedNanoseconds);
}

bool readIdentity(std::string_view line, RowIdentity& identity)
{
    const std::vector<std::string_view> fields = splitTabs(line);
    if (fields[0] != kIdentityTag || !readIdentityFields(fields, 1, identity.made)) {
        return false;
    }
    FileIdentity original;
    // Eleven fields are the tag and two identities of five numbers. With fewer, only the made file
    // is taken and `original` stays empty.
    if (fields.size() >= 11) {
        if (!readIdentityFields(fields, 6, original)) {
            return false;
        }
        identity.original = original;
    }
    return true;
}

bool isUndoKind(char c)
{
    // The enum's underlying type is char, so casting an unknown letter is well defined and simply
    // matches no case. A new step kind has to be added here, or its lines are rejected.
    switch (static_cast<UndoStepKind>(c)) {
    case UndoStepKind::Reverse:
    case UndoStepKind::DeleteCopy:
    case UndoStepKind::ToTemporary:
    case UndoStepKind::FromTemporary:
    case UndoStepKind::Forward:
    case UndoStepKind::TemporaryBack:
        return true;
    }
    return false;
}

bool readUndoStep(std::string_view line, bool outcome, UndoStepLine& step)
{
    const std::vector<std::string_view> fields = splitTabs(line);
    // Four fields are needed even when a step has no temporary name: "#U>\t3\tR\t" still splits
    // into four, the last one empty.
    if (fields.size() < 4 || !readNumber(fields[1], step.row) || fields[2].size() != 1 || !isUndoKind(fields[2][0])) {
        return false;
    }
    step.kind = static_cast<UndoStepKind>(fields[2][0]);
    step.outcome = outcome;
    // The fourth field has two meanings: an error number in an outcome, an escaped temporary name
    // in an intent.
    if (outcome) {
        return readNumber(fields[3], step.error);
    }
    step.temporary = UnescapeText(fields[3]);
    return true;
}

// The lines of undos, in a journal or in a saved log's undo record; false when the line is none.
enum class UndoLine { None, Read, Bad };

UndoLine readUndoLine(std::string_view line, RunRecord& record)
{
    // Has to be tested before #UNDO, which is a prefix of #UNDONE. The tab asked for below
    // likewise keeps longer tags from being taken for #UNDO.
    if (line.starts_with(kUndoneTag)) {
        JournalUndo undo;
        if (!readUndo(line, undo)) {
            return UndoLine::Bad;
        }
        record.undos.push_back(std::move(undo));
        record.undoOpen = false;
        return UndoLine::Read;
    }
    if (line.starts_with(kUndoBeginTag) && line.size() > kUndoBeginTag.size() && line[kUndoBeginTag.size()] == '\t') {
        record.undoOpen = true;
        record.undoBegun = line.substr(kUndoBeginTag.size() + 1);
        return UndoLine::Read;
    }
    const bool intent = line.starts_with(kUndoIntentTag);
    if (intent || line.starts_with(kUndoOutcomeTag)) {
        UndoStepLine step;
        if (!readUndoStep(line, !intent, step)) {
            return UndoLine::Bad;
        }
        record.undoSteps.push_back(std::move(step));
        // A step opens the undo even if no #UNDO line was seen; only an #UNDONE line closes it
        // again.
        record.undoOpen = true;
        return UndoLine::Read;
    }
    return UndoLine::None;
}

// The result is left out of the comparison, because an intent is written as if its call had
// succeeded while the outcome may say "ERROR".
bool sameRow(const LogEntry& intent, const LogEntry& outcome)
{
    return intent.Operation == outcome.Operation && intent.OldPath == outcome.OldPath &&
           intent.NewPath == outcome.NewPath;
}

// Declared early because the builder needs it when it only counts; the definition follows the two
// path helpers it calls.
bool rowWasDone(const LogEntry& row, const std::optional<FileIdentity>& before);

// Builds a record from its lines, one at a time.
class RecordBuilder final
{
public:
    // The builder keeps a reference, so the record must outlive it. With `countOnly` the per-row
    // vectors stay empty, which is why each use of back() on them is guarded.
    RecordBuilder(RunRecord& record, bool countOnly) : m_record(record), m_countOnly(countOnly) {}

    // False on a line that does not parse. `terminated`: the line had its line feed.
    bool line(std::string_view line, bool terminated)
    {
        // Counted before parsing, so after a false result lineNumber() is the 1-based number of
        // the line that failed.
        ++m_lineNumber;
        if (terminated && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Only the first line can make the record a journal. Without that head, each line has to
        // parse as a plain log line.
        if (m_lineNumber == 1 && line.starts_with(kJournalHead)) {
            return readHead(line, m_record);
        }
        if (!m_record.journal) {
            std::optional<LogEntry> row = ParseLogLine(line);
            if (!row) {
                return false;
            }
            addRow(std::move(*row));
            return true;
        }
        // The writer may have been stopped in the middle of its last line.
        if (!terminated && !m_record.end) {
            return true;
        }
        return journalLine(line);
    }

    // Needed for a journal that was cut short: intents still waiting at the end of the text enter
    // the record only here.
    void finish() { settlePending(); }
    int lineNumber() const { return m_lineNumber; }

private:
    // Sorts a journal line by its tag. Specific tags come before the general "#" test, which would
    // otherwise swallow them. Lines that describe a row (#ID, #ERR, #FALLBACK) are accepted only
    // while m_lastWasOutcome is set, as they apply to the row added last.
    bool journalLine(std::string_view line)
    {
        if (line.starts_with(kIntentPrefix)) {
            std::optional<LogEntry> intent = ParseLogLine(line.substr(kIntentPrefix.size()));
            if (!intent || m_record.end) {
                return false;
            }
            // A block's intents come together, their outcomes after them in the same order.
            if (m_lastWasOutcome) {
                // An intent after an outcome starts a new block, so what is left of the old one
                // will get no outcome. With intents A and B, outcome A, then intent C, row B is
                // settled here and keeps its place before C.
                settlePending();
            }
            m_pending.push_back({std::move(*intent), m_pre});
            // Cleared so that a following intent without its own #PRE line does not inherit this
            // file.
            m_pre.reset();
            m_lastWasOutcome = false;
            return true;
        }
        if (line.starts_with(kEndTag)) {
            JournalEnd end;
            if (!readEnd(line, end) || m_record.end) {
                return false;
            }
            // Waiting intents become rows before the end marker is stored; a second marker, or an
            // intent or row after it, makes the journal unreadable.
            settlePending();
            m_record.end = std::move(end);
            return true;
        }
        if (const UndoLine undo = readUndoLine(line, m_record); undo != UndoLine::None) {
            return undo == UndoLine::Read;
        }
        if (line.starts_with(kPreTag)) {
            const std::vector<std::string_view> fields = splitTabs(line);
            FileIdentity pre;
            if (fields.size() < 3 || !readNumber(fields[1], pre.device) || !readNumber(fields[2], pre.inode)) {
                return false;
            }
            // Held until the next intent takes it. Only device and inode are filled in, which is
            // all that holds() compares.
            m_pre = pre;
            return true;
        }
        if (line.starts_with(kIdentityTag)) {
            RowIdentity identity;
            if (!readIdentity(line, identity) || !m_lastWasOutcome) {
                return false;
            }
            if (!m_countOnly) {
                // Replaces the identity a rename took over from its intent, as a move to another
                // file system makes a new file.
                m_record.identities.back() = identity;
            }
            return true;
        }
        if (line.starts_with(kReasonTag) && line.size() > kReasonTag.size() && line[kReasonTag.size()] == '\t') {
            const std::vector<std::string_view> fields = splitTabs(line);
            int error = 0;
            if (fields.size() < 3 || !readNumber(fields[1], error) || !m_lastWasOutcome) {
                return false;
            }
            if (!m_countOnly) {
                RowFailure& reason = m_record.reasons.back();
                // Error 0 means that the system gave no reason, so the code stays empty. A state
                // text that matches none of the four listed leaves `state` unset without rejecting
                // the line.
                reason.error = error != 0 ? std::error_code(error, std::system_category()) : std::error_code();
                for (const RowState state :
                     {RowState::Duplicate, RowState::Exists, RowState::Invalid, RowState::TooLong}) {
                    if (RowStateCode(state) == fields[2]) {
                        reason.state = state;
                    }
                }
            }
            return true;
        }
        if (line.starts_with(kNotRunTag) && line.size() > kNotRunTag.size() && line[kNotRunTag.size()] == '\t') {
            std::size_t count = 0;
            // A count above the number of waiting intents can't be true, so the line is rejected.
            if (!readNumber(line.substr(kNotRunTag.size() + 1), count) || count > m_pending.size()) {
                return false;
            }
            // Drops the newest intents so that they never count as unfinished. After intents A, B
            // and C and outcome A, "#NOTRUN\t2" removes B and C, and only A remains as a row.
            m_pending.resize(m_pending.size() - count);
            return true;
        }
        if (line == kFallbackTag) {
            if (!m_lastWasOutcome) {
                return false;
            }
            if (!m_countOnly) {
                m_record.fallback.back() = true;
            }
            return true;
        }
        // Unknown "#" lines are accepted even after the end marker.
        if (line.starts_with("#")) {
            return true;
        }
        std::optional<LogEntry> row = ParseLogLine(line);
        if (!row || m_record.end) {
            return false;
        }
        // A row that never reached the disk (a name that would leave its folder) has no intent; it
        // comes after the outcomes of every intent written before it.
        if (!m_pending.empty() && !sameRow(m_pending.front().row, *row)) {
            return false;
        }
        std::optional<FileIdentity> before;
        // The front intent has already been matched to this row, so its file is taken over and it
        // leaves the queue. With an empty queue the row is one that had no intent.
        if (!m_pending.empty()) {
            before = m_pending.front().before;
            m_pending.pop_front();
        }
        // A rename keeps its file: the one its intent named, unless an #ID line says otherwise.
        const bool renamed = before && row->Operation != "0" && row->ResultText != "ERROR";
        // A #PRE line that no intent followed must not reach a later row.
        m_pre.reset();
        // The row has to be added first: the identity below is written to the last element, which
        // is this row's only after the call.
        addRow(std::move(*row));
        if (renamed && !m_countOnly) {
            m_record.identities.back() = RowIdentity{*before, std::nullopt};
        }
        m_lastWasOutcome = true;
        return true;
    }

    // Keeps `rows`, `identities`, `fallback` and `reasons` the same length, so that one index
    // serves all four. A new per-row vector must also grow here and in settlePending().
    void addRow(LogEntry row)
    {
        ++m_record.countedRows;
        m_record.countedFailures += row.ResultText == "ERROR" ? 1 : 0;
        if (m_countOnly) {
            return;
        }
        m_record.rows.push_back(std::move(row));
        m_record.identities.emplace_back();
        m_record.fallback.push_back(false);
        m_record.reasons.emplace_back();
    }

    // Intents left without outcomes, in the order written.
    void settlePending()
    {
        for (Pending& pending : m_pending) {
            // When counting, no row is kept to be settled later, so the disk is asked at once.
            // Otherwise the row is stored as its intent reads and the decision waits for
            // SettleUnfinishedRows.
            if (m_countOnly) {
                ++m_record.countedRows;
                m_record.countedFailures += rowWasDone(pending.row, pending.before) ? 0 : 1;
            } else {
                // The size before the push is the index the row is about to get: with 4 rows
                // present, 4 is noted and the row lands at index 4.
                m_record.unfinished.push_back(m_record.rows.size());
                m_record.unfinishedIdentity.push_back(pending.before);
                m_record.rows.push_back(std::move(pending.row));
                m_record.identities.emplace_back();
                m_record.fallback.push_back(false);
                m_record.reasons.emplace_back();
            }
        }
        m_pending.clear();
        // Stops a following #ID, #ERR or #FALLBACK line from being attached to a settled row.
        m_lastWasOutcome = false;
    }

    RunRecord& m_record;
    bool m_countOnly;
    int m_lineNumber = 0;
    struct Pending
    {
        LogEntry row;
        std::optional<FileIdentity> before; // the file its old path held just before
    };
    // Oldest first: outcomes take from the front, #NOTRUN cuts from the back.
    std::deque<Pending> m_pending;
    std::optional<FileIdentity> m_pre;
    bool m_lastWasOutcome = false;
};

// lstat looks at a symbolic link itself, not its target. Size and times are not compared, so a
// file whose content changed is still the same file.
bool holds(const std::string& path, const FileIdentity& identity)
{
    struct stat info = {};
    return ::lstat(path.c_str(), &info) == 0 && static_cast<std::uint64_t>(info.st_dev) == identity.device &&
           static_cast<std::uint64_t>(info.st_ino) == identity.inode;
}

// A dangling symbolic link counts as existing. A failed lstat counts as absent, whatever its
// reason.
bool entryExists(const std::string& path)
{
    struct stat info = {};
    return ::lstat(path.c_str(), &info) == 0;
}

void appendNumber(std::string& out, long long value)
{
    out += std::to_string(value);
}

// Puts a tab before each number, so callers write the tag without one. The order must match
// readIdentityFields.
void appendIdentityFields(std::string& out, const FileIdentity& identity)
{
    for (const long long number :
         {static_cast<long long>(identity.device), static_cast<long long>(identity.inode),
          static_cast<long long>(identity.size), static_cast<long long>(identity.modifiedNanoseconds),
          static_cast<long long>(identity.changedNanoseconds)}) {
        out += '\t';
        appendNumber(out, number);
    }
}

// Whether a row whose intent has no outcome was carried out, by which path holds its file.
bool rowWasDone(const LogEntry& row, const std::optional<FileIdentity>& before)
{
    // A copy leaves its original where it was: only its new path tells.
    if (row.Operation == "0") {
        return entryExists(row.NewPath) && (!before || holds(row.OldPath, *before));
    }
    if (before) {
        // The old path may be taken again by a later row: when a's file moved to b and another was
        // then renamed to a, b holding the noted file still proves the move. The second
        // alternative covers a move to another file system, where the new path has a different
        // inode, so only a vanished old path and an existing new one can tell.
        return !holds(row.OldPath, *before) &&
               (holds(row.NewPath, *before) || (!entryExists(row.OldPath) && entryExists(row.NewPath)));
    }
    return !entryExists(row.OldPath) && entryExists(row.NewPath);
}

} // namespace

// Text that ends in a line feed yields no extra empty line, and empty text gives an empty record
// that is not a journal. Only a last piece without a line feed is passed on as unterminated.
std::optional<RunRecord> ParseRunRecord(std::string_view text, int* errorLine)
{
    RunRecord record;
    RecordBuilder builder(record, false);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!builder.line(line, end != std::string_view::npos)) {
            if (errorLine) {
                *errorLine = builder.lineNumber();
            }
            return std::nullopt;
        }
    }
    builder.finish();
    if (errorLine) {
        *errorLine = 0;
    }
    return record;
}

// There are three outcomes: a system error is returned; a line that does not parse returns no
// error but leaves `result` empty; success fills it. Callers therefore have to check both the
// error and `result`.
std::error_code ReadRunRecordFile(const std::string& path, std::optional<RunRecord>& result, int* errorLine,
                                  bool countOnly)
{
    result.reset();
    if (errorLine) {
        *errorLine = 0;
    }
    int descriptor = -1;
    if (const std::error_code error = OpenRegularFileForReading(path, descriptor)) {
        return error;
    }
    const FileDescriptor file(descriptor);
    RunRecord record;
    RecordBuilder builder(record, countOnly);
    // Holds the start of a line that the last chunk cut off, until its line feed arrives.
    std::string carry;
    std::string chunk(1 << 20, '\0');
    auto bad = [&]() {
        if (errorLine) {
            *errorLine = builder.lineNumber() + 1;
        }
        return std::error_code();
    };
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk.data(), chunk.size());
        if (got < 0) {
            // A signal interrupted the read before any data came; it is simply repeated.
            if (errno == EINTR) {
                continue;
            }
            return {errno, std::system_category()};
        }
        if (got == 0) {
            break;
        }
        std::string_view rest(chunk.data(), static_cast<std::size_t>(got));
        for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
            // The part carried over counts towards the limit, so a line is measured whole however
            // the chunks split it.
            if (carry.size() + end > kMaxLineBytes) {
                return bad();
            }
            bool ok = false;
            if (carry.empty()) {
                // A line that lies whole within the chunk is parsed in place; only one that spans
                // chunks is copied together first.
                ok = builder.line(rest.substr(0, end), true);
            } else {
                carry.append(rest.substr(0, end));
                ok = builder.line(carry, true);
                carry.clear();
            }
            if (!ok) {
                if (errorLine) {
                    *errorLine = builder.lineNumber();
                }
                return {};
            }
        }
        // Checked before appending, so `carry` never exceeds 64 KiB and a file without line feeds
        // is given up early instead of being collected in memory.
        if (carry.size() + rest.size() > kMaxLineBytes) {
            return bad();
        }
        carry.append(rest);
    }
    // What remains had no line feed; the builder decides whether it is a cut journal line or a
    // log's last row.
    if (!carry.empty() && !builder.line(carry, false)) {
        if (errorLine) {
            *errorLine = builder.lineNumber();
        }
        return {};
    }
    builder.finish();
    result = std::move(record);
    return {};
}

// Adds to what `record` already holds, and lines read before a bad one stay in it when the result
// is false. Lines that are no undo lines are passed over. Text that is empty, or whose first line
// has no line feed, gives false because the head was never seen.
bool ParseUndoRecord(std::string_view text, RunRecord& record)
{
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (end == std::string_view::npos) {
            break; // cut by a writer that was stopped
        }
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (first) {
            if (!line.starts_with(kUndoRecordHead)) {
                return false;
            }
            first = false;
            continue;
        }
        if (readUndoLine(line, record) == UndoLine::Bad) {
            return false;
        }
    }
    return !first;
}

// Clears `record` first, so nothing from an earlier use survives. `head` must contain the whole
// first line with its line feed; a piece that ends inside it is treated as no journal.
bool ParseJournalEnds(std::string_view head, std::string_view tail, bool tailIsWhole, RunRecord& record, bool* undoTail)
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
    // Starts false for an empty tail, and any complete line that is not a readable undo line turns
    // it off. A last line without a line feed does not, as it may only be cut.
    bool onlyUndoLines = !tail.empty();
    while (!tail.empty()) {
        const std::size_t end = tail.find('\n');
        std::string_view line = tail.substr(0, end);
        tail.remove_prefix(end == std::string_view::npos ? tail.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        JournalEnd closing;
        if (line.starts_with(kEndTag) && readEnd(line, closing)) {
            record.end = std::move(closing);
            // The undos of a journal follow its end marker, so anything gathered before the marker
            // is dropped.
            record.undos.clear();
            record.undoSteps.clear();
            record.undoOpen = false;
            onlyUndoLines = false;
        } else if (readUndoLine(line, record) != UndoLine::Read && end != std::string_view::npos) {
            onlyUndoLines = false;
        }
    }
    // Only the state of the undos matters here, not their steps.
    record.undoSteps.clear();
    if (undoTail) {
        *undoTail = onlyUndoLines && !tailIsWhole && !record.end;
    }
    return true;
}

// The answer depends on the disk at the moment of the call, so it has to come before anything else
// moves these files. A row that was carried out needs no change, since its intent already reads as
// a success.
void SettleUnfinishedRows(RunRecord& record)
{
    for (std::size_t i = 0; i < record.unfinished.size(); ++i) {
        LogEntry& row = record.rows[record.unfinished[i]];
        // A row with no entry in the identity list is judged by its path names alone.
        if (!rowWasDone(row, i < record.unfinishedIdentity.size() ? record.unfinishedIdentity[i] : std::nullopt)) {
            row.ResultText = "ERROR";
            row.TimeMode = "0";
        }
    }
    // Emptied together because they are parallel lists; a second call then finds nothing to do.
    record.unfinished.clear();
    record.unfinishedIdentity.clear();
}

// Row 3 moved back without a temporary name gives "#U>\t3\tR\t" and the line end. The last tab
// stays even when the name is empty, because readUndoStep wants four fields.
void AppendUndoIntent(std::string& out, std::size_t row, UndoStepKind kind, std::string_view temporary)
{
    out += kUndoIntentTag;
    out += '\t';
    appendNumber(out, static_cast<long long>(row));
    out += '\t';
    out += static_cast<char>(kind);
    out += '\t';
    AppendEscapedText(out, temporary);
    out += "\r\n";
}

// Repeats the row and step of the intent, so that the two lines can be matched: "#U<\t3\tR\t0"
// says that the step above succeeded.
void AppendUndoOutcome(std::string& out, std::size_t row, UndoStepKind kind, int error)
{
    out += kUndoOutcomeTag;
    out += '\t';
    appendNumber(out, static_cast<long long>(row));
    out += '\t';
    out += static_cast<char>(kind);
    out += '\t';
    appendNumber(out, error);
    out += "\r\n";
}

// Gives 6 fields, or 11 with the original; readIdentity tells the two forms apart by that count
// alone.
void AppendIdentity(std::string& out, const RowIdentity& identity)
{
    out += kIdentityTag;
    appendIdentityFields(out, identity.made);
    if (identity.original) {
        appendIdentityFields(out, *identity.original);
    }
    out += "\r\n";
}

// Only the error's number is written, not its category, and it is read back as a system error. The
// tab before the state is kept when there is none: error 17 alone gives "#ERR\t17\t", the three
// fields that the reader requires.
void AppendReason(std::string& out, const RowFailure& reason)
{
    out += kReasonTag;
    out += '\t';
    appendNumber(out, reason.error.value());
    out += '\t';
    if (reason.state) {
        out += RowStateCode(*reason.state);
    }
    out += "\r\n";
}

// Must directly precede the row's intent, because the builder hands the identity to the next
// intent it reads.
void AppendPreIdentity(std::string& out, const FileIdentity& identity)
{
    out += kPreTag;
    out += '\t';
    appendNumber(out, static_cast<long long>(identity.device));
    out += '\t';
    appendNumber(out, static_cast<long long>(identity.inode));
    out += "\r\n";
}

} // namespace zenkaru
