/*
 * Writes, reads and inspects files for tests, largely straight through POSIX calls. Helpers that
 * change something report failure through fail(), which turns errno into an exception, while the
 * readers return nothing instead. snapshot() and numberedSnapshot() build the same kind of map, so
 * a test can compare a folder's real content with the expected one in a single equality.
 */
#include "support/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

#include "platform/FileTimes.h"

namespace zenkaru::test {
namespace {

// errno must still hold the failed call's error on entry.
[[noreturn]] void fail(const std::string& what, const std::string& path)
{
    throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

} // namespace

void writeFile(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        fail("cannot open", path);
    }
    // write() may take fewer bytes than asked, so the view shrinks by what was taken until nothing
    // is left. Empty input skips the loop and leaves an empty file.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            // close() may overwrite errno, and fail() has to report the error from write().
            const int error = errno;
            ::close(fd);
            errno = error;
            fail("cannot write", path);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    // Some file systems report a write error as late as close(), so a failure here counts as a
    // failed write.
    if (::close(fd) != 0) {
        fail("cannot write", path);
    }
}

void writeFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::string> readFile(const std::string& path)
{
    struct stat info = {};
    // Checked before open(), because opening a FIFO for reading would block until a writer came.
    // stat() follows links, so a link to a regular file is read.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ::close(fd);
            // Zero is the end of the file and a negative count an error, in which case the bytes
            // read so far are dropped.
            return got == 0 ? std::optional(bytes) : std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path)
{
    const std::optional<std::string> bytes = readFile(path);
    if (!bytes) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

bool exists(const std::string& path)
{
    struct stat ignored = {};
    return ::lstat(path.c_str(), &ignored) == 0;
}

struct stat statOf(const std::string& path)
{
    struct stat result = {};
    if (::lstat(path.c_str(), &result) != 0) {
        fail("cannot stat", path);
    }
    return result;
}

void setModificationTime(const std::string& path, std::int64_t seconds, long nanoseconds)
{
    // utimensat() takes the access time first and the modification time second.
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), nanoseconds}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
        fail("cannot set the modification time of", path);
    }
}

std::string modificationText(const std::string& path)
{
    struct stat info = {};
    // Follows a link, unlike statOf() and creationText(), so a link shows its target's time.
    if (::stat(path.c_str(), &info) != 0) {
        fail("cannot stat", path);
    }
    const timespec& t = info.st_mtim;
    return FormatDateTimeText(
        FileTimeToLocalDateTime(FileTimeFromUnixTime(t.tv_sec, static_cast<std::uint32_t>(t.tv_nsec))));
}

std::string creationText(const std::string& path)
{
    struct statx info = {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MTIME | STATX_BTIME, &info) != 0) {
        fail("cannot stat", path);
    }
    // statx() succeeds even without a birth time; the returned mask tells whether stx_btime was
    // filled in.
    const struct statx_timestamp& t = (info.stx_mask & STATX_BTIME) != 0 ? info.stx_btime : info.stx_mtime;
    return FormatDateTimeText(FileTimeToLocalDateTime(FileTimeFromUnixTime(t.tv_sec, t.tv_nsec)));
}

FolderSnapshot snapshot(const std::string& folder)
{
    FolderSnapshot entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string path = entry.path().string();
        std::string& content = entries[entry.path().filename().string()];
        // Links are tested first because is_directory() follows them: a link to a folder would
        // otherwise be recorded as a folder.
        if (entry.is_symlink()) {
            content = kLinkContent + std::filesystem::read_symlink(entry.path()).string();
        } else {
            content = entry.is_directory() ? kFolderContent : readFile(path).value_or("");
        }
    }
    return entries;
}

std::vector<std::string> makeNumberedFiles(const std::string& folder, int count)
{
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        char name[16];
        // Zero padding makes the sorted order the numeric one up to f99999: f00009 comes before
        // f00010.
        std::snprintf(name, sizeof name, "f%05d", i);
        names.emplace_back(name);
        writeFile(folder + "/" + name, name);
    }
    return names;
}

FolderSnapshot numberedSnapshot(const std::vector<std::string>& names)
{
    FolderSnapshot files;
    for (const std::string& name : names) {
        files[name] = name;
    }
    return files;
}

} // namespace zenkaru::test
