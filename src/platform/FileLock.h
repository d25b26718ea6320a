#pragma once

#include <string>
#include <system_error>

#include "platform/FileDescriptor.h"

namespace zenkaru {

// Exclusive flock() locks: the kernel drops them with the descriptor, so a killed holder never
// leaves one behind.

// Locks the open file `fd`. Without `wait`, a lock another open file holds fails at once with
// resource_unavailable_try_again; with it, the call blocks until the lock is free.
std::error_code LockExclusive(int fd, bool wait);

// The process that holds a flock() on the file `fd` names, from /proc/locks; 0 when none is found
// (or the holder is this process's other descriptor).
int LockHolder(int fd);
int LockHolder(const std::string& path);

// Whether another open file holds a flock() on the file at `path` (a journal still being written).
bool IsLockedByOther(const std::string& path);

// A lock file of its own, made when missing (private to the user), held while the object lives.
class LockFile final
{
public:
    LockFile() = default;
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // On resource_unavailable_try_again, holder() names the other process when it can be found.
    std::error_code lock(const std::string& path, bool wait);
    void unlock() { m_fd.reset(); }
    bool locked() const { return m_fd.valid(); }
    int holder() const { return m_holder; }

private:
    FileDescriptor m_fd;
    int m_holder = 0;
};

} // namespace zenkaru
