#include "run/RunJournal.h"

#include "run/ResultLog.h"

namespace zenkaru {
namespace {

// Often enough that a power cut loses little, seldom enough that a large run does not wait on the disk.
constexpr int kRowsBetweenSyncs = 4096;

void appendNumber(std::string& out, long long value)
{
    out += std::to_string(value);
}

} // namespace

RunJournal::~RunJournal()
{
    stopSyncing();
}

std::error_code RunJournal::requestSync()
{
    const std::lock_guard lock(m_mutex);
    if (m_syncError) {
        return m_syncError;
    }
    if (!m_syncer.joinable()) {
        m_syncer = std::thread([this] {
            std::unique_lock guard(m_mutex);
            for (;;) {
                m_wake.wait(guard, [this] { return m_syncWanted || m_stopSyncer; });
                if (m_stopSyncer) {
                    return;
                }
                m_syncWanted = false;
                guard.unlock();
                const std::error_code error = m_file.sync();
                guard.lock();
                if (error && !m_syncError) {
                    m_syncError = error;
                }
            }
        });
    }
    m_syncWanted = true;
    m_wake.notify_one();
    return {};
}

void RunJournal::stopSyncing()
{
    if (!m_syncer.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_stopSyncer = true;
    }
    m_wake.notify_one();
    m_syncer.join();
}

std::error_code RunJournal::create(const std::string& path, AppendFile::Create how, bool wait)
{
    m_path = path;
    m_buffer.clear();
    m_rowsSinceSync = 0;
    m_holding = false;
    return m_file.create(path, how, wait);
}

// What could not be written stays in the buffer, for the end marker to try once more.
std::error_code RunJournal::flush()
{
    const std::error_code error = m_file.append(m_buffer);
    if (!error) {
        m_buffer.clear();
    }
    return error;
}

std::error_code RunJournal::begin(DateTime start, std::int64_t startUtc, const std::string& sourceFolder,
                                  const std::string& destinationFolder)
{
    m_buffer.assign(kJournalHead);
    m_buffer += '\t';
    m_buffer += FormatDateTimeText(start);
    m_buffer += '\t';
    AppendEscapedText(m_buffer, sourceFolder);
    m_buffer += '\t';
    AppendEscapedText(m_buffer, destinationFolder);
    m_buffer += '\t';
    appendNumber(m_buffer, startUtc);
    m_buffer += "\r\n";
    return flush();
}

std::error_code RunJournal::intend(const LogEntry& row, const std::optional<FileIdentity>& file)
{
    return intend(FormatLogLine(row), file);
}

std::error_code RunJournal::intend(std::string_view line, const std::optional<FileIdentity>& file)
{
    const std::size_t before = m_buffer.size();
    if (file) {
        AppendPreIdentity(m_buffer, *file);
    }
    m_buffer += kIntentPrefix;
    m_buffer += line;
    if (m_holding) {
        ++m_rowsSinceSync;
        return {};
    }
    if (const std::error_code error = flush()) {
        // The row will not be done, so its intent must not reach the journal later.
        m_buffer.resize(before);
        return error;
    }
    if (++m_rowsSinceSync >= kRowsBetweenSyncs) {
        m_rowsSinceSync = 0;
        return requestSync();
    }
    return {};
}

void RunJournal::holdIntents()
{
    m_holding = true;
    m_heldFrom = m_buffer.size();
}

std::error_code RunJournal::writeIntents()
{
    m_holding = false;
    if (const std::error_code error = flush()) {
        // The rows will not be done, so their intents must not reach the journal later.
        m_buffer.resize(m_heldFrom);
        return error;
    }
    if (m_rowsSinceSync >= kRowsBetweenSyncs) {
        m_rowsSinceSync = 0;
        return requestSync();
    }
    return {};
}

void RunJournal::outcome(const LogEntry& row, const std::optional<RowIdentity>& identity, bool fallback,
                         const RowFailure& reason)
{
    outcome(FormatLogLine(row), identity, fallback, reason);
}

void RunJournal::outcome(std::string_view line, const std::optional<RowIdentity>& identity, bool fallback,
                         const RowFailure& reason)
{
    m_buffer += line;
    if (reason.error || reason.state) {
        AppendReason(m_buffer, reason);
    }
    if (identity) {
        AppendIdentity(m_buffer, *identity);
    }
    if (fallback) {
        m_buffer += kFallbackTag;
        m_buffer += "\r\n";
    }
}

void RunJournal::withdraw(std::size_t count)
{
    m_buffer += kNotRunTag;
    m_buffer += '\t';
    appendNumber(m_buffer, static_cast<long long>(count));
    m_buffer += "\r\n";
}

std::error_code RunJournal::writeOutcomes()
{
    return flush();
}

std::error_code RunJournal::end(DateTime endTime, const JournalEnd& counts)
{
    const std::size_t outcomes = m_buffer.size();
    m_buffer += kEndTag;
    m_buffer += '\t';
    m_buffer += FormatDateTimeText(endTime);
    const JournalStop stop = counts.cancelled ? JournalStop::Cancelled
                             : counts.stopped ? JournalStop::JournalFailed
                                              : JournalStop::None;
    for (const int number : {counts.rows, counts.placeholders, counts.failures, static_cast<int>(stop)}) {
        m_buffer += '\t';
        appendNumber(m_buffer, number);
    }
    m_buffer += "\r\n";
    stopSyncing();
    if (const std::error_code error = m_syncError) {
        m_file.close();
        return error;
    }
    if (const std::error_code error = flush()) {
        // The end marker alone may still fit: the rows whose outcomes it leaves out are settled from
        // the disk, and the run reads as stopped rather than cut short.
        if (outcomes != 0) {
            m_buffer.erase(0, outcomes);
            flush();
        }
        m_file.close();
        return error;
    }
    return m_file.close();
}

std::error_code MarkJournalUndone(const std::string& path, const JournalUndo& undo)
{
    AppendFile file;
    if (const std::error_code error = file.openToExtend(path)) {
        return error;
    }
    // A journal cut short may end in the middle of a line, which its readers pass over: it held
    // nothing that happened (an intent is written whole before its call), so it goes.
    if (const std::error_code error = file.dropPartialLine()) {
        return error;
    }
    std::string line(kUndoneTag);
    line += '\t';
    line += undo.time;
    for (const int number : {undo.rows, undo.skipped, undo.failed}) {
        line += '\t';
        appendNumber(line, number);
    }
    line += "\r\n";
    if (const std::error_code error = file.append(line)) {
        return error;
    }
    return file.close();
}

std::error_code UndoRecorder::openJournal(const std::string& path, bool wait)
{
    return m_file.openToExtend(path, wait);
}

std::error_code UndoRecorder::openRecord(const std::string& path, const std::string& logPath, bool wait)
{
    std::error_code error = m_file.create(path, AppendFile::Create::NewOnly, wait);
    if (!error) {
        std::string head(kUndoRecordHead);
        head += '\t';
        AppendEscapedText(head, logPath);
        head += "\r\n";
        return write(head);
    }
    if (error != std::errc::file_exists) {
        return error;
    }
    return openJournal(path, wait);
}

std::error_code UndoRecorder::write(const std::string& line)
{
    return m_file.append(line);
}

std::error_code UndoRecorder::begin(const std::string& time)
{
    // A journal cut short may end in the middle of a line, which its readers pass over: it held
    // nothing that happened (an intent is written whole before its call), so it goes. Only now,
    // once the journal has been read whole: a file that is no journal is never cut.
    if (const std::error_code error = m_file.dropPartialLine()) {
        return error;
    }
    m_line.assign(kUndoBeginTag);
    m_line += '\t';
    m_line += time;
    m_line += "\r\n";
    if (const std::error_code error = write(m_line)) {
        return error;
    }
    // The first step waits for this line to be on the disk: it is what tells a later undo to look.
    return m_file.sync();
}

std::error_code UndoRecorder::intend(std::size_t row, UndoStepKind kind, std::string_view temporary)
{
    m_line.clear();
    AppendUndoIntent(m_line, row, kind, temporary);
    return write(m_line);
}

std::error_code UndoRecorder::outcome(std::size_t row, UndoStepKind kind, int error)
{
    m_line.clear();
    AppendUndoOutcome(m_line, row, kind, error);
    return write(m_line);
}

std::error_code UndoRecorder::finish(const JournalUndo& undo)
{
    m_line.assign(kUndoneTag);
    m_line += '\t';
    m_line += undo.time;
    for (const int number : {undo.rows, undo.skipped, undo.failed}) {
        m_line += '\t';
        appendNumber(m_line, number);
    }
    m_line += "\r\n";
    const std::error_code error = write(m_line);
    const std::error_code closed = m_file.close();
    return error ? error : closed;
}

bool IsJournalText(std::string_view text)
{
    return text.starts_with(kJournalHead);
}

} // namespace zenkaru
