/*
 * Keeps a record file under an exclusive lock, with m_size as the length that a failed write is
 * cut back to. Both ways of opening pass through adopt(), which takes the descriptor and refuses
 * anything but a regular file, and then lock(); a failure in either leaves the object closed.
 * dropPartialLine() is for use after openToExtend() and before the first append().
 */
#include "platform/AppendFile.h"

#include "platform/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zenkaru {
namespace {

std::error_code lastError()
{
    return {errno, std::system_category()};
}

} // namespace

// Takes the result of open() as it is, so a negative `fd` stands for a failed open. From here on
// the object owns the descriptor.
std::error_code AppendFile::adopt(int fd)
{
    m_fd.reset(fd);
    m_size = 0;
    if (fd < 0) {
        return lastError();
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0) {
        // The error is read before reset(), since close() may change errno.
        const std::error_code error = lastError();
        m_fd.reset();
        return error;
    }
    if (!S_ISREG(info.st_mode)) {
        m_fd.reset();
        return std::make_error_code(S_ISDIR(info.st_mode) ? std::errc::is_a_directory
                                                          : std::errc::operation_not_supported);
    }
    m_size = static_cast<std::uint64_t>(info.st_size);
    return {};
}

// Closing on failure means that a file which could not be locked is never left open for append().
std::error_code AppendFile::lock(bool wait)
{
    if (const std::error_code error = LockExclusive(m_fd.get(), wait)) {
        m_fd.reset();
        return error;
    }
    return {};
}

std::error_code AppendFile::create(const std::string& path, Create how, bool wait)
{
    // O_NONBLOCK and O_NOFOLLOW: a FIFO is refused rather than waited on, a link never followed.
    // Read too: an undo record drops a cut last line before it adds its own.
    int flags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
    flags |= how == Create::NewOnly ? O_EXCL : 0;
    if (const std::error_code error = adopt(::open(path.c_str(), flags, 0666))) {
        return error;
    }
    if (const std::error_code error = lock(wait)) {
        return error;
    }
    // Emptying comes after the lock. O_TRUNC in open() would wipe a record that another process is
    // still writing.
    if (how == Create::ReplaceExisting && m_size != 0) {
        if (::ftruncate(m_fd.get(), 0) != 0) {
            const std::error_code error = lastError();
            m_fd.reset();
            return error;
        }
        m_size = 0;
    }
    return {};
}

std::error_code AppendFile::openToExtend(const std::string& path, bool wait)
{
    // Without O_CREAT a missing file is an error, and O_APPEND puts each write at the file's
    // current end.
    if (const std::error_code error =
            adopt(::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW))) {
        return error;
    }
    if (const std::error_code error = lock(wait)) {
        return error;
    }
    // The size may have changed while waiting.
    struct stat info = {};
    if (::fstat(m_fd.get(), &info) == 0) {
        m_size = static_cast<std::uint64_t>(info.st_size);
    }
    return {};
}

// Reads backwards in blocks of up to 4096 bytes until a line feed turns up, so a long file costs
// little when its last line is short. With "ab\ncd" the size is 5, the line feed is at index 2,
// and the file is cut to 3 bytes.
std::error_code AppendFile::dropPartialLine()
{
    char buffer[4096];
    std::uint64_t end = m_size;
    while (end > 0) {
        const std::uint64_t start = end > sizeof buffer ? end - sizeof buffer : 0;
        const auto length = static_cast<std::size_t>(end - start);
        if (::pread(m_fd.get(), buffer, length, static_cast<off_t>(start)) != static_cast<ssize_t>(length)) {
            return lastError();
        }
        for (std::size_t i = length; i > 0; --i) {
            if (buffer[i - 1] == '\n') {
                end = start + i;
                // A file that already ends in a line feed is left untouched.
                if (end != m_size) {
                    if (::ftruncate(m_fd.get(), static_cast<off_t>(end)) != 0) {
                        return lastError();
                    }
                    m_size = end;
                }
                return {};
            }
        }
        end = start;
    }
    // No line feed anywhere: the whole file is one unfinished line, so nothing of it stays.
    if (m_size != 0 && ::ftruncate(m_fd.get(), 0) != 0) {
        return lastError();
    }
    m_size = 0;
    return {};
}

std::error_code AppendFile::append(std::string_view bytes)
{
    if (!m_fd.valid()) {
        return std::make_error_code(std::errc::bad_file_descriptor);
    }
    std::string_view rest = bytes;
    // write() may take fewer bytes than it was given, so the loop goes on with the rest; a call
    // interrupted by a signal is repeated.
    while (!rest.empty()) {
        const ssize_t written = ::write(m_fd.get(), rest.data(), rest.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            const std::error_code error = lastError();
            // A full disk may have taken part of the piece: cut it off so that only whole pieces stay.
            if (::ftruncate(m_fd.get(), static_cast<off_t>(m_size)) == 0) {
                ::lseek(m_fd.get(), static_cast<off_t>(m_size), SEEK_SET);
            }
            return error;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    // Moved only once the whole piece is written, because the failure path above cuts the file
    // back to this size.
    m_size += bytes.size();
    return {};
}

std::error_code AppendFile::sync()
{
    if (!m_fd.valid()) {
        return std::make_error_code(std::errc::bad_file_descriptor);
    }
    if (::fdatasync(m_fd.get()) != 0) {
        return lastError();
    }
    return {};
}

// Closing a closed file succeeds. The descriptor is closed even when the flush fails, and the
// flush error is then the one returned.
std::error_code AppendFile::close()
{
    if (!m_fd.valid()) {
        return {};
    }
    std::error_code error = sync();
    if (m_fd.close() != 0 && !error) {
        error = lastError();
    }
    return error;
}

} // namespace zenkaru
