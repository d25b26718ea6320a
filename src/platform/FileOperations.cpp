#include "platform/FileOperations.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zenkaru {
namespace {

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

std::error_code lastError()
{
    return {errno, std::system_category()};
}

int renameNoReplace(const char* from, const char* to)
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 28))
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#else
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE));
#endif
}

class FileDescriptor final
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // close() can report a late write error (NFS, quotas), so its result counts.
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool copyByReadWrite(int in, int out)
{
    std::array<char, 128 * 1024> buffer;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got == 0) {
            return true;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (!writeAll(out, buffer.data(), static_cast<std::size_t>(got))) {
            return false;
        }
    }
}

// Both descriptors' offsets advance with copy_file_range, so a fallback carries on where it stopped.
bool copyContents(int in, int out, off_t sourceSize)
{
    constexpr std::size_t kChunk = std::size_t{1} << 30;
    bool copiedAny = false;
    for (;;) {
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
        if (copied > 0) {
            copiedAny = true;
            continue;
        }
        if (copied == 0) {
            // Some pseudo file systems report 0 at once for files that do hold data.
            if (!copiedAny && sourceSize > 0) {
                return copyByReadWrite(in, out);
            }
            return true;
        }
        switch (errno) {
        case EINTR:
            continue;
        case EXDEV:
        case ENOSYS:
        case EOPNOTSUPP:
        case EINVAL:
            return copyByReadWrite(in, out);
        default:
            return false;
        }
    }
}

// `durable` flushes the copy to disk before it counts as done: a move deletes its source right
// after, and a crash then must not leave an empty copy as the only file.
std::error_code copyFile(const std::string& from, const std::string& to, struct stat& source, bool durable)
{
    // O_NONBLOCK so that a FIFO given by mistake is refused instead of waiting for a writer.
    FileDescriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!in.valid()) {
        return lastError();
    }
    if (::fstat(in.get(), &source) != 0) {
        return lastError();
    }
    if (S_ISDIR(source.st_mode)) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    if (!S_ISREG(source.st_mode)) {
        return std::make_error_code(std::errc::operation_not_supported);
    }

    // Private mode until the bytes are complete; the source's bits come last.
    FileDescriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600));
    if (!out.valid()) {
        return lastError();
    }

    const timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
    if (copyContents(in.get(), out.get(), source.st_size) && ::futimens(out.get(), times) == 0 &&
        ::fchmod(out.get(), source.st_mode & 0777) == 0 && (!durable || ::fsync(out.get()) == 0) && out.close() == 0) {
        return {};
    }
    const std::error_code error = lastError();
    ::unlink(to.c_str());
    return error;
}

// Moves by deleting the source once the target holds everything; if the source cannot go, the
// target goes instead, so a failed move leaves the one file it started with.
std::error_code removeSourceAfterCopy(const std::string& from, const std::string& to)
{
    if (::unlink(from.c_str()) == 0) {
        return {};
    }
    const std::error_code error = lastError();
    ::unlink(to.c_str());
    return error;
}

std::error_code moveSymbolicLinkAcross(const std::string& from, const std::string& to, const struct stat& link)
{
    // st_size is the target's length, but some file systems report 0; a full buffer means it was cut.
    std::string target(std::max<std::size_t>(static_cast<std::size_t>(link.st_size) + 1, PATH_MAX), '\0');
    const ssize_t length = ::readlink(from.c_str(), target.data(), target.size());
    if (length < 0) {
        return lastError();
    }
    if (static_cast<std::size_t>(length) == target.size()) {
        return std::make_error_code(std::errc::filename_too_long);
    }
    target.resize(static_cast<std::size_t>(length));
    if (::symlink(target.c_str(), to.c_str()) != 0) {
        return lastError();
    }
    return removeSourceAfterCopy(from, to);
}

std::error_code moveAcrossFileSystems(const std::string& from, const std::string& to)
{
    struct stat source = {};
    if (::lstat(from.c_str(), &source) != 0) {
        return lastError();
    }
    if (S_ISLNK(source.st_mode)) {
        return moveSymbolicLinkAcross(from, to, source);
    }
    if (!S_ISREG(source.st_mode)) {
        return std::make_error_code(std::errc::cross_device_link);
    }
    if (const std::error_code error = copyFile(from, to, source, true)) {
        return error;
    }
    return removeSourceAfterCopy(from, to);
}

// For file systems that refuse RENAME_NOREPLACE. A second name made by link() cannot replace
// anything. Folders cannot be linked: they are checked first and renamed, and since rename() only
// ever replaces an empty folder, the short window between the two steps can at worst lose an
// empty folder that appeared in it.
std::error_code moveWithoutNoReplaceFlag(const std::string& from, const std::string& to, int renameError)
{
    struct stat source = {};
    if (::lstat(from.c_str(), &source) != 0) {
        return lastError();
    }
    if (S_ISDIR(source.st_mode)) {
        struct stat existing = {};
        if (::lstat(to.c_str(), &existing) == 0) {
            return std::make_error_code(std::errc::file_exists);
        }
        if (errno != ENOENT) {
            return lastError();
        }
        if (::rename(from.c_str(), to.c_str()) != 0) {
            return lastError();
        }
        return {};
    }
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EXDEV) {
            return moveAcrossFileSystems(from, to);
        }
        if (errno == EPERM || errno == EOPNOTSUPP) {
            // No hard links here either; the rename's own answer says more.
            return {renameError, std::system_category()};
        }
        return lastError();
    }
    return removeSourceAfterCopy(from, to);
}

} // namespace

std::error_code CopyFileNoReplace(const std::string& from, const std::string& to)
{
    struct stat source = {};
    return copyFile(from, to, source, false);
}

std::error_code CopyFileForMove(const std::string& from, const std::string& to)
{
    struct stat source = {};
    return copyFile(from, to, source, true);
}

std::error_code MoveNoReplace(const std::string& from, const std::string& to)
{
    if (renameNoReplace(from.c_str(), to.c_str()) == 0) {
        return {};
    }
    const int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        return moveWithoutNoReplaceFlag(from, to, error);
    }
    if (error == EXDEV) {
        return moveAcrossFileSystems(from, to);
    }
    return {error, std::system_category()};
}

std::error_code MoveNoReplaceWithoutFlag(const std::string& from, const std::string& to)
{
    return moveWithoutNoReplaceFlag(from, to, EINVAL);
}

std::error_code DeleteFileEntry(const std::string& path)
{
    if (::unlink(path.c_str()) != 0) {
        return lastError();
    }
    return {};
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    path += '/';
    path += name;
    return path;
}

} // namespace zenkaru
