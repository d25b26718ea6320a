#include "platform/FileOperations.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

int renameNoReplace(int fromFd, const char* from, int toFd, const char* to)
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 28))
    return ::renameat2(fromFd, from, toFd, to, RENAME_NOREPLACE);
#else
    return static_cast<int>(::syscall(SYS_renameat2, fromFd, from, toFd, to, RENAME_NOREPLACE));
#endif
}

// The first reason why the two folders can't be worked in.
std::error_code folderError(const OpenFolder& from, const OpenFolder& to)
{
    if (!from.isOpen()) {
        return from.openError();
    }
    if (!to.isOpen()) {
        return to.openError();
    }
    return {};
}

// Empty while nothing is named `name` in the folder: file_exists, or the reason it can't be told.
std::error_code checkNameFree(int folder, const char* name)
{
    struct stat existing = {};
    if (::fstatat(folder, name, &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        return std::make_error_code(std::errc::file_exists);
    }
    return errno == ENOENT ? std::error_code() : lastError();
}

// A plain rename after checking that the new name is free, for file systems without
// RENAME_NOREPLACE: only an entry that appears between the two steps could be replaced.
std::error_code renameIfFree(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (const std::error_code error = checkNameFree(toFolder, to)) {
        return error;
    }
    if (::renameat(fromFolder, from, toFolder, to) != 0) {
        return lastError();
    }
    return {};
}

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

// Where a copy is written before it gets its name: a file without any name where the file system
// has them (a killed copy then leaves nothing at all), else a hidden name of its own.
class TemporaryFile final
{
public:
    explicit TemporaryFile(const OpenFolder& folder) : m_folder(folder) {}
    ~TemporaryFile()
    {
        m_fd.reset();
        if (!m_name.empty()) {
            ::unlinkat(m_folder.fd(), m_name.c_str(), 0);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    std::error_code create()
    {
        m_fd.reset(::openat(m_folder.fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        if (m_fd.valid()) {
            return {};
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return lastError();
        }
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 100; ++attempt) {
            // Not derived from the new name, which may already be as long as a name can be.
            char name[64];
            std::snprintf(name, sizeof name, ".zenkaru-%d-%u.part", static_cast<int>(::getpid()), counter.fetch_add(1));
            m_fd.reset(::openat(m_folder.fd(), name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
            if (m_fd.valid()) {
                m_name = name;
                return {};
            }
            if (errno != EEXIST) {
                return lastError();
            }
        }
        return std::make_error_code(std::errc::file_exists);
    }

    int fd() const { return m_fd.get(); }

    // Gives the complete file `name`, never replacing an entry of that name.
    std::error_code nameAs(const std::string& name)
    {
        if (m_name.empty()) {
            char procPath[40];
            std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", m_fd.get());
            if (::linkat(AT_FDCWD, procPath, m_folder.fd(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                return {};
            }
            if (errno != ENOENT) {
                return lastError();
            }
            // No /proc: naming the descriptor itself needs a capability that root has.
            if (::linkat(m_fd.get(), "", m_folder.fd(), name.c_str(), AT_EMPTY_PATH) == 0) {
                return {};
            }
            return lastError();
        }
        if (::linkat(m_folder.fd(), m_name.c_str(), m_folder.fd(), name.c_str(), 0) == 0) {
            return {};
        }
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) {
            return lastError();
        }
        // No hard links here: a rename that refuses to replace, or a check just before a plain one.
        if (renameNoReplace(m_folder.fd(), m_name.c_str(), m_folder.fd(), name.c_str()) == 0) {
            m_name.clear();
            return {};
        }
        if (errno != EINVAL && errno != ENOSYS) {
            return lastError();
        }
        if (const std::error_code error = renameIfFree(m_folder.fd(), m_name.c_str(), m_folder.fd(), name.c_str())) {
            return error;
        }
        m_name.clear();
        return {};
    }

private:
    const OpenFolder& m_folder;
    FileDescriptor m_fd;
    std::string m_name; // empty for a file without a name
};

// Folders of file systems that can't flush one are passed over; the file itself was flushed.
std::error_code flushFolder(const OpenFolder& folder)
{
    if (::fsync(folder.fd()) == 0 || errno == EINVAL || errno == EBADF || errno == EROFS) {
        return {};
    }
    return lastError();
}

std::error_code copyLink(const OpenFolder& from, const std::string& fromName, const OpenFolder& to,
                         const std::string& toName, const struct stat& link)
{
    // st_size is the target's length, but some file systems report 0; a full buffer means it was cut.
    std::string target(std::max<std::size_t>(static_cast<std::size_t>(link.st_size) + 1, PATH_MAX), '\0');
    const ssize_t length = ::readlinkat(from.fd(), fromName.c_str(), target.data(), target.size());
    if (length < 0) {
        return lastError();
    }
    if (static_cast<std::size_t>(length) == target.size()) {
        return std::make_error_code(std::errc::filename_too_long);
    }
    target.resize(static_cast<std::size_t>(length));
    if (::symlinkat(target.c_str(), to.fd(), toName.c_str()) != 0) {
        return lastError();
    }
    const timespec times[2] = {{0, UTIME_OMIT}, link.st_mtim};
    ::utimensat(to.fd(), toName.c_str(), times, AT_SYMLINK_NOFOLLOW);
    return {};
}

std::error_code copyEntry(const OpenFolder& from, const std::string& fromName, const OpenFolder& to,
                          const std::string& toName, bool flush)
{
    if (const std::error_code error = folderError(from, to)) {
        return error;
    }
    struct stat source = {};
    if (::fstatat(from.fd(), fromName.c_str(), &source, AT_SYMLINK_NOFOLLOW) != 0) {
        return lastError();
    }
    if (S_ISDIR(source.st_mode)) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    if (!S_ISREG(source.st_mode) && !S_ISLNK(source.st_mode)) {
        return std::make_error_code(std::errc::operation_not_supported);
    }
    // A taken name fails at once rather than after the whole copy; the final link checks again.
    if (const std::error_code error = checkNameFree(to.fd(), toName.c_str())) {
        return error;
    }
    if (S_ISLNK(source.st_mode)) {
        std::error_code error = copyLink(from, fromName, to, toName, source);
        if (!error && flush) {
            if ((error = flushFolder(to))) {
                ::unlinkat(to.fd(), toName.c_str(), 0);
            }
        }
        return error;
    }

    // O_NONBLOCK and O_NOFOLLOW so that a FIFO or a link put in place meanwhile is refused, not waited on.
    FileDescriptor in(::openat(from.fd(), fromName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (!in.valid()) {
        return lastError();
    }
    if (::fstat(in.get(), &source) != 0) {
        return lastError();
    }
    if (!S_ISREG(source.st_mode)) {
        return std::make_error_code(std::errc::operation_not_supported);
    }

    TemporaryFile copy(to);
    if (const std::error_code error = copy.create()) {
        return error;
    }
    // Private mode until the bytes are complete; the source's bits come last.
    const timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
    if (!copyContents(in.get(), copy.fd(), source.st_size) || ::futimens(copy.fd(), times) != 0 ||
        ::fchmod(copy.fd(), source.st_mode & 0777) != 0 || (flush && ::fsync(copy.fd()) != 0)) {
        return lastError();
    }
    if (const std::error_code error = copy.nameAs(toName)) {
        return error;
    }
    if (flush) {
        if (const std::error_code error = flushFolder(to)) {
            ::unlinkat(to.fd(), toName.c_str(), 0);
            return error;
        }
    }
    return {};
}

// Moves by deleting the source once the target holds everything; if the source cannot go, the
// target goes instead, so a failed move leaves the one file it started with.
std::error_code removeSourceAfterCopy(const OpenFolder& from, const std::string& fromName, const OpenFolder& to,
                                      const std::string& toName)
{
    if (::unlinkat(from.fd(), fromName.c_str(), 0) == 0) {
        return {};
    }
    const std::error_code error = lastError();
    ::unlinkat(to.fd(), toName.c_str(), 0);
    return error;
}

std::error_code moveAcrossFileSystems(const OpenFolder& from, const std::string& fromName, const OpenFolder& to,
                                      const std::string& toName)
{
    struct stat source = {};
    if (::fstatat(from.fd(), fromName.c_str(), &source, AT_SYMLINK_NOFOLLOW) != 0) {
        return lastError();
    }
    if (!S_ISREG(source.st_mode) && !S_ISLNK(source.st_mode)) {
        return std::make_error_code(std::errc::cross_device_link);
    }
    if (const std::error_code error = copyEntry(from, fromName, to, toName, true)) {
        return error;
    }
    return removeSourceAfterCopy(from, fromName, to, toName);
}

bool isMoveOntoItself(const OpenFolder& from, const std::string& fromName, const OpenFolder& to,
                      const std::string& toName)
{
    return fromName == toName && from.isSame(to);
}

// The entry must be there for its move onto itself to succeed.
std::error_code checkEntryExists(const OpenFolder& folder, const std::string& name)
{
    struct stat entry = {};
    if (::fstatat(folder.fd(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        return lastError();
    }
    return {};
}

// For file systems that refuse RENAME_NOREPLACE. A second name made by link() cannot replace
// anything. Folders cannot be linked: they are checked first and renamed, and since rename() only
// ever replaces an empty folder, the short window between the two steps can at worst lose an
// empty folder that appeared in it.
std::error_code moveWithoutNoReplaceFlag(const OpenFolder& from, const std::string& fromName, const OpenFolder& to,
                                         const std::string& toName, int renameError)
{
    struct stat source = {};
    if (::fstatat(from.fd(), fromName.c_str(), &source, AT_SYMLINK_NOFOLLOW) != 0) {
        return lastError();
    }
    if (S_ISDIR(source.st_mode)) {
        return renameIfFree(from.fd(), fromName.c_str(), to.fd(), toName.c_str());
    }
    if (::linkat(from.fd(), fromName.c_str(), to.fd(), toName.c_str(), 0) != 0) {
        if (errno == EXDEV) {
            return moveAcrossFileSystems(from, fromName, to, toName);
        }
        if (errno == EPERM || errno == EOPNOTSUPP) {
            // No hard links here either (exFAT, FAT, many FUSE file systems): the name is checked
            // free, then renamed. The run holds the folder's lock, so only another program could
            // take the name in between.
            (void)renameError;
            return renameIfFree(from.fd(), fromName.c_str(), to.fd(), toName.c_str());
        }
        return lastError();
    }
    return removeSourceAfterCopy(from, fromName, to, toName);
}

} // namespace

std::error_code OpenFolder::open(const std::string& path)
{
    m_path = path;
    const char* name = path.empty() ? "/" : path.c_str();
    int fd = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        // A folder that may be written but not listed still serves for names given to it.
        fd = ::open(name, O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    m_fd.reset(fd);
    struct stat info = {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        m_error = lastError();
        m_fd.reset();
        return m_error;
    }
    m_device = info.st_dev;
    m_inode = info.st_ino;
    m_error = {};
    return {};
}

bool OpenFolder::isSame(const OpenFolder& other) const
{
    return isOpen() && other.isOpen() && m_device == other.m_device && m_inode == other.m_inode;
}

std::error_code CopyNoReplace(const OpenFolder& from, const std::string& fromName, const OpenFolder& to,
                              const std::string& toName, bool flush)
{
    return copyEntry(from, fromName, to, toName, flush);
}

std::error_code MoveNoReplace(const OpenFolder& from, const std::string& fromName, const OpenFolder& to,
                              const std::string& toName, bool* withoutFlag)
{
    if (withoutFlag) {
        *withoutFlag = false;
    }
    if (const std::error_code error = folderError(from, to)) {
        return error;
    }
    if (isMoveOntoItself(from, fromName, to, toName)) {
        return checkEntryExists(from, fromName);
    }
    if (renameNoReplace(from.fd(), fromName.c_str(), to.fd(), toName.c_str()) == 0) {
        return {};
    }
    const int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        if (withoutFlag) {
            *withoutFlag = true;
        }
        return moveWithoutNoReplaceFlag(from, fromName, to, toName, error);
    }
    if (error == EXDEV) {
        return moveAcrossFileSystems(from, fromName, to, toName);
    }
    return {error, std::system_category()};
}

std::error_code MoveNoReplaceWithoutFlag(const OpenFolder& from, const std::string& fromName, const OpenFolder& to,
                                         const std::string& toName)
{
    if (const std::error_code error = folderError(from, to)) {
        return error;
    }
    if (isMoveOntoItself(from, fromName, to, toName)) {
        return checkEntryExists(from, fromName);
    }
    return moveWithoutNoReplaceFlag(from, fromName, to, toName, EINVAL);
}

std::error_code DeleteEntry(const OpenFolder& folder, const std::string& name)
{
    if (!folder.isOpen()) {
        return folder.openError();
    }
    if (::unlinkat(folder.fd(), name.c_str(), 0) != 0) {
        return lastError();
    }
    return {};
}

std::error_code StatEntry(const OpenFolder& folder, const std::string& name, EntryStatus& status)
{
    if (!folder.isOpen()) {
        return folder.openError();
    }
    struct statx info = {};
    if (::statx(folder.fd(), name.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME | STATX_BTIME,
                &info) != 0) {
        return lastError();
    }
    status.mode = info.stx_mode;
    status.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    status.inode = info.stx_ino;
    status.size = info.stx_size;
    status.modifiedSeconds = info.stx_mtime.tv_sec;
    status.modifiedNanoseconds = info.stx_mtime.tv_nsec;
    status.changedSeconds = info.stx_ctime.tv_sec;
    status.changedNanoseconds = info.stx_ctime.tv_nsec;
    status.createdSeconds.reset();
    status.createdNanoseconds = 0;
    if ((info.stx_mask & STATX_BTIME) != 0) {
        status.createdSeconds = info.stx_btime.tv_sec;
        status.createdNanoseconds = info.stx_btime.tv_nsec;
    }
    return {};
}

namespace {

// A path's folder, opened, and its name.
struct PathEntry
{
    explicit PathEntry(const std::string& path)
    {
        std::string folderPath;
        SplitPath(path, folderPath, name);
        folder.open(folderPath);
    }

    OpenFolder folder;
    std::string name;
};

} // namespace

std::error_code CopyFileNoReplace(const std::string& from, const std::string& to)
{
    const PathEntry source(from);
    const PathEntry target(to);
    return CopyNoReplace(source.folder, source.name, target.folder, target.name, false);
}

std::error_code CopyFileForMove(const std::string& from, const std::string& to)
{
    const PathEntry source(from);
    const PathEntry target(to);
    return CopyNoReplace(source.folder, source.name, target.folder, target.name, true);
}

std::error_code MoveNoReplace(const std::string& from, const std::string& to)
{
    const PathEntry source(from);
    const PathEntry target(to);
    return MoveNoReplace(source.folder, source.name, target.folder, target.name);
}

std::error_code MoveNoReplaceWithoutFlag(const std::string& from, const std::string& to)
{
    const PathEntry source(from);
    const PathEntry target(to);
    return MoveNoReplaceWithoutFlag(source.folder, source.name, target.folder, target.name);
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

void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    std::string_view rest = path;
    while (rest.size() > 1 && rest.back() == '/') {
        rest.remove_suffix(1);
    }
    const std::size_t slash = rest.rfind('/');
    if (slash == std::string_view::npos) {
        folder = ".";
        name = rest;
        return;
    }
    folder = slash == 0 ? std::string("/") : std::string(rest.substr(0, slash));
    name = rest.substr(slash + 1);
}

} // namespace zenkaru
