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

std::error_code RunJournal::create(const std::string& path, AppendFile::Create how)
{
    m_path = path;
    m_buffer.clear();
    m_rowsSinceSync = 0;
    return m_file.create(path, how);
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

std::error_code RunJournal::begin(DateTime start, const std::string& sourceFolder, const std::string& destinationFolder)
{
    m_buffer.assign(kJournalHead);
    m_buffer += '\t';
    m_buffer += FormatDateTimeText(start);
    m_buffer += '\t';
    AppendEscapedText(m_buffer, sourceFolder);
    m_buffer += '\t';
    AppendEscapedText(m_buffer, destinationFolder);
    m_buffer += "\r\n";
    return flush();
}

std::error_code RunJournal::intend(const LogEntry& row)
{
    const std::size_t before = m_buffer.size();
    m_buffer += kIntentPrefix;
    AppendLogLine(m_buffer, row);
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

void RunJournal::outcome(const LogEntry& row, const std::optional<CopyFacts>& copy)
{
    AppendLogLine(m_buffer, row);
    if (copy) {
        m_buffer += kCopyTag;
        m_buffer += '\t';
        appendNumber(m_buffer, static_cast<long long>(copy->size));
        m_buffer += '\t';
        appendNumber(m_buffer, copy->modifiedSeconds);
        m_buffer += "\r\n";
    }
}

std::error_code RunJournal::end(DateTime endTime, const JournalEnd& counts)
{
    m_buffer += kEndTag;
    m_buffer += '\t';
    m_buffer += FormatDateTimeText(endTime);
    for (const int number : {counts.rows, counts.placeholders, counts.failures, counts.stopped ? 1 : 0}) {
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

bool IsJournalText(std::string_view text)
{
    return text.starts_with(kJournalHead);
}

} // namespace zenkaru
