/*
 * Takes flock() locks and finds out who holds them. LockExclusive() does the locking for the other
 * functions, and LockHolder() looks the file up in /proc/locks by device and inode. LockFile joins
 * the two: it tries the lock and, when refused, asks for the holder.
 */
#include "platform/FileLock.h"

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace zenkaru {
namespace {

std::error_code lastError()
{
    return {errno, std::system_category()};
}

} // namespace

std::error_code LockExclusive(int fd, bool wait)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) {
            return {};
        }
        if (errno == EINTR) {
            continue;
        }
        // Reached only without `wait`: LOCK_NB makes flock() fail here instead of blocking.
        if (errno == EWOULDBLOCK) {
            return std::make_error_code(std::errc::resource_unavailable_try_again);
        }
        return lastError();
    }
}

int LockHolder(int fd)
{
    struct stat info = {};
    if (::fstat(fd, &info) != 0) {
        return 0;
    }
    std::FILE* locks = std::fopen("/proc/locks", "re");
    if (locks == nullptr) {
        return 0;
    }
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; waiting ones have "->" after the number.
    char line[512];
    int holder = 0;
    while (holder == 0 && std::fgets(line, sizeof line, locks) != nullptr) {
        char kind[16] = {};
        int pid = 0;
        unsigned major = 0;
        unsigned minor = 0;
        unsigned long long inode = 0;
        // The starred fields are skipped, so a full match counts five. Device numbers are
        // hexadecimal and the inode decimal. A waiting entry puts "->" into `kind` and then fails
        // at the number, so it never passes for a holder.
        if (std::sscanf(line, "%*d: %15s %*s %*s %d %x:%x:%llu", kind, &pid, &major, &minor, &inode) == 5 &&
            std::string_view(kind) == "FLOCK" && makedev(major, minor) == info.st_dev && inode == info.st_ino &&
            pid > 0 && pid != ::getpid()) {
            holder = pid;
        }
    }
    std::fclose(locks);
    return holder;
}

int LockHolder(const std::string& path)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    return file.valid() ? LockHolder(file.get()) : 0;
}

bool IsLockedByOther(const std::string& path)
{
    // Needs a descriptor of its own, since flock() locks belong to the open file: a lock held
    // through another descriptor of this same process also counts as taken.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (!file.valid()) {
        return false;
    }
    // Taken for a moment and let go with the descriptor.
    return LockExclusive(file.get(), false) == std::errc::resource_unavailable_try_again;
}

std::error_code LockFile::lock(const std::string& path, bool wait)
{
    // Cleared first so that a holder from an earlier attempt does not outlive it.
    m_holder = 0;
    m_fd.reset(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0600));
    if (!m_fd.valid()) {
        return lastError();
    }
    if (const std::error_code error = LockExclusive(m_fd.get(), wait)) {
        if (error == std::errc::resource_unavailable_try_again) {
            // Asked before the reset below, because the lookup needs the open descriptor.
            m_holder = LockHolder(m_fd.get());
        }
        m_fd.reset();
        return error;
    }
    return {};
}

} // namespace zenkaru
