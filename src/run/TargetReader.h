#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/FileOperations.h"
#include "types/FileEntry.h"
#include "types/FileIdentity.h"
#include "types/NewNameEntry.h"

namespace zenkaru {

// Reads the size and times of target rows listed by their names only (ListOldFolderNames), each just
// before the run's step needs them: a second thread reads ahead in the order the steps will come,
// so that the reads overlap the renames instead of coming before all of them. The times go into the
// row and, the run giving no new times, into its new-name row as well. Bound to the caller's lists,
// which must not move while it reads.
class TargetReader final
{
public:
    TargetReader(std::vector<FileEntry>& targets, std::vector<NewNameEntry>& newNames);
    ~TargetReader();
    TargetReader(const TargetReader&) = delete;
    TargetReader& operator=(const TargetReader&) = delete;

    // The folder the rows are in; the system's reason when it cannot be opened (every row then
    // reads as unreadable).
    std::error_code open(const std::string& folder);

    // Starts reading ahead, the rows in `order` one after another; rows left out are read when asked.
    void start(std::vector<std::uint32_t> order);

    // Waits until row `row` is read (reading it here unless the second thread has begun it). Which
    // file its name held then; none when it could not be read, and the row's times stay empty.
    std::optional<FileIdentity> need(std::size_t row);

    // Ends the reading ahead; rows asked for later are read here.
    void stop();

private:
    enum : std::uint8_t { kUnread = 0, kReading = 1, kRead = 2, kUnreadable = 3 };
    void read(std::size_t row, int dirFd);

    std::vector<FileEntry>& m_targets;
    std::vector<NewNameEntry>& m_newNames;
    std::unique_ptr<std::atomic<std::uint8_t>[]> m_states;
    std::vector<FileIdentity> m_files;
    OpenFolder m_folder;
    // The second thread's own descriptor: one shared by two threads is counted on every call.
    OpenFolder m_aheadFolder;
    const std::int64_t m_utcOffset;
    std::atomic<bool> m_stop{false};
    std::thread m_ahead;
};

} // namespace zenkaru
