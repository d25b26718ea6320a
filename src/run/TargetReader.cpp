/*
 * Fills in target rows on demand while a second thread works through the same rows ahead of the
 * caller. The two meet only in one atomic state per row: whoever moves it from kUnread to kReading
 * does the read, and the other skips the row or waits for it. open() has to succeed before start()
 * has any effect.
 */
#include "run/TargetReader.h"

#include "platform/FileTimes.h"
#include "platform/FolderListing.h"

namespace zenkaru {

// The states start zeroed, which is kUnread. They are sized once, while need() checks against
// m_targets, so that list must keep its length.
TargetReader::TargetReader(std::vector<FileEntry>& targets, std::vector<NewNameEntry>& newNames)
    : m_targets(targets),
      m_newNames(newNames),
      m_states(std::make_unique<std::atomic<std::uint8_t>[]>(targets.size())),
      m_files(targets.size()),
      m_utcOffset(CurrentUtcOffsetSeconds())
{
}

TargetReader::~TargetReader()
{
    // Destroying a std::thread that is still joinable would terminate the program.
    stop();
}

std::error_code TargetReader::open(const std::string& folder)
{
    if (const std::error_code error = m_folder.open(folder)) {
        return error;
    }
    // Without a second descriptor the second thread shares the first.
    m_aheadFolder.open(folder);
    return {};
}

void TargetReader::start(std::vector<std::uint32_t> order)
{
    // A thread that has run through its order stays joinable until stop(), so a second start()
    // before that does nothing.
    if (m_ahead.joinable() || !m_folder.isOpen()) {
        return;
    }
    m_stop.store(false, std::memory_order_relaxed);
    try {
        m_ahead = std::thread([this, order = std::move(order)] {
            const int dirFd = m_aheadFolder.isOpen() ? m_aheadFolder.fd() : m_folder.fd();
            for (const std::uint32_t row : order) {
                if (m_stop.load(std::memory_order_relaxed)) {
                    return;
                }
                std::uint8_t state = kUnread;
                if (row < m_targets.size() &&
                    m_states[row].compare_exchange_strong(state, kReading, std::memory_order_acquire)) {
                    read(row, dirFd);
                }
            }
        });
    } catch (const std::system_error&) {
        // No second thread: each row is read when asked.
    }
}

std::optional<FileIdentity> TargetReader::need(std::size_t row)
{
    if (row >= m_targets.size()) {
        return std::nullopt;
    }
    std::atomic<std::uint8_t>& state = m_states[row];
    std::uint8_t now = state.load(std::memory_order_acquire);
    // On a lost race the exchange puts the winner's state into `now`, so the loop below waits or
    // falls through.
    if (now == kUnread && state.compare_exchange_strong(now, kReading, std::memory_order_acquire)) {
        read(row, m_folder.fd());
        now = state.load(std::memory_order_acquire);
    }
    while (now == kReading) {
        state.wait(kReading, std::memory_order_acquire);
        now = state.load(std::memory_order_acquire);
    }
    if (now != kRead) {
        return std::nullopt;
    }
    return m_files[row];
}

void TargetReader::stop()
{
    m_stop.store(true, std::memory_order_relaxed);
    if (m_ahead.joinable()) {
        // The thread finishes the row it has claimed first, so none is left at kReading.
        m_ahead.join();
    }
}

// Only the thread that claimed the row writes it, and the state's release hands it over.
void TargetReader::read(std::size_t row, int dirFd)
{
    FileEntry& target = m_targets[row];
    const bool readable = !target.isPlaceholder() && !ReadTargetRow(dirFd, target, m_files[row], m_utcOffset);
    if (readable && row < m_newNames.size()) {
        m_newNames[row].Created = target.Created;
        m_newNames[row].Modified = target.Modified;
    }
    // Stored before the notify: a waiter that still saw kReading would go back to sleep.
    m_states[row].store(readable ? kRead : kUnreadable, std::memory_order_release);
    m_states[row].notify_all();
}

} // namespace zenkaru
