/*
 * Reads files whole or in part and replaces a file's content by way of a temporary file. The two
 * regular-file readers open through openRegularFile, which leaves the refusal of other kinds to
 * OpenRegularFileForReading, and both end in readAll; ReadFileStart opens its path directly and
 * checks no kind. Replacing runs in a fixed order: write, flush, close, rename.
 */
#include "platform/WholeFile.h"

#include <atomic>
#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileDescriptor.h"

namespace zenkaru {
namespace {

// Call it straight after the failing call, before another one can overwrite errno.
std::error_code lastError()
{
    return {errno, std::system_category()};
}

std::error_code writeAll(int fd, std::string_view data)
{
    // write may take fewer bytes than it was offered, so the view shrinks by what was taken until
    // nothing is left.
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return lastError();
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// The process id keeps programs apart and the counter keeps calls within one program apart,
// threads included. The name stays in the folder of `path` because rename cannot cross file
// systems.
std::string temporaryPathBeside(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    // Not derived from the file's name, which may already be as long as a name can be.
    const std::string name =
        ".zenkaru." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1)) + ".tmp";
    return (std::filesystem::path(path).parent_path() / name).string();
}

// Appends until end of file; after an error `text` keeps the bytes read before it.
std::error_code readAll(int fd, std::string& text)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return lastError();
        }
        if (n == 0) {
            return {};
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace

std::error_code ReadFileStart(const std::string& path, std::span<std::uint8_t> buffer, std::size_t& read)
{
    read = 0;
    // O_NONBLOCK so that a FIFO given as a settings file does not hang the program.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.valid()) {
        return lastError();
    }
    // A read may return less than asked, so it repeats until the buffer is full or the file ends.
    // An empty buffer reads nothing and succeeds.
    while (read < buffer.size()) {
        const ssize_t n = ::read(file.get(), buffer.data() + read, buffer.size() - read);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return lastError();
        }
        if (n == 0) {
            break;
        }
        read += static_cast<std::size_t>(n);
    }
    return {};
}

namespace {

std::error_code openRegularFile(const std::string& path, FileDescriptor& file, struct stat& info)
{
    int fd = -1;
    if (const std::error_code error = OpenRegularFileForReading(path, fd)) {
        return error;
    }
    file.reset(fd);
    if (::fstat(fd, &info) != 0) {
        return lastError();
    }
    return {};
}

} // namespace

std::error_code ReadRegularFileEnd(const std::string& path, std::size_t maxBytes, std::string& text, bool& whole)
{
    text.clear();
    whole = false;
    FileDescriptor file;
    struct stat info = {};
    if (const std::error_code error = openRegularFile(path, file, info)) {
        return error;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // With maxBytes 300, a file of 1000 bytes starts at 700 and is not whole, while one of 200
    // starts at 0 and is. Comparing first keeps the unsigned subtraction from wrapping.
    const std::uint64_t start = size > maxBytes ? size - maxBytes : 0;
    if (::lseek(file.get(), static_cast<off_t>(start), SEEK_SET) < 0) {
        return lastError();
    }
    whole = start == 0;
    return readAll(file.get(), text);
}

std::error_code ReadRegularFile(const std::string& path, std::string& text)
{
    FileDescriptor file;
    struct stat info = {};
    if (const std::error_code error = openRegularFile(path, file, info)) {
        return error;
    }
    // The size is only a hint to save regrowth: readAll goes on to the end of the file even if it
    // has grown since.
    text.reserve(text.size() + static_cast<std::size_t>(info.st_size));
    return readAll(file.get(), text);
}

std::error_code OpenRegularFileForReading(const std::string& path, int& fd)
{
    fd = -1;
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.valid()) {
        return lastError();
    }
    // Asking the open descriptor, not the path, checks the very file that will be read, even if
    // the path is replaced meanwhile.
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0) {
        return lastError();
    }
    if (S_ISDIR(status.st_mode)) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    if (!S_ISREG(status.st_mode)) {
        return std::make_error_code(std::errc::operation_not_supported);
    }
    // Reads of a regular file never wait anyway; the flag only kept open() from it.
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return lastError();
    }
    // Ownership passes to the caller only here; on the error returns above, `fd` stays -1.
    fd = file.release();
    return {};
}

std::error_code ReplaceFileContents(const std::string& path, std::string_view bytes)
{
    if (path.empty()) {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    std::string temporary;
    int fd = -1;
    // O_EXCL refuses a name already in use, and each attempt takes the next counter value. Any
    // error but EEXIST ends the search at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryPathBeside(path);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return lastError();
        }
    }
    if (fd < 0) {
        return std::make_error_code(std::errc::file_exists);
    }
    FileDescriptor file(fd);

    // The umask may have narrowed 0666, so an existing file's mode is set explicitly; the mask
    // drops the file type, as in 0100644 to 0644.
    struct stat existing = {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        ::fchmod(file.get(), existing.st_mode & 07777);
    }

    // From here the first failure is kept and skips the later steps, except close. The flush comes
    // before the rename so that `path` does not name data still unwritten after a crash.
    std::error_code error = writeAll(file.get(), bytes);
    if (!error && ::fsync(file.get()) != 0) {
        error = lastError();
    }
    if (file.close() != 0 && !error) {
        error = lastError();
    }
    if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = lastError();
    }
    // `error` already holds its errno value, so the unlink cannot change what is reported.
    if (error) {
        ::unlink(temporary.c_str());
    }
    return error;
}

} // namespace zenkaru
