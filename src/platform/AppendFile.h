#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/FileDescriptor.h"

namespace zenkaru {

// A file written piece by piece from its start, for records that must survive the writer: each
// piece goes to the kernel in one write() as soon as it is given, so a killed process leaves every
// piece it appended; a piece that fails is cut off again, so the file only ever holds whole ones.
class AppendFile final
{
public:
    enum class Create { NewOnly, ReplaceExisting };

    AppendFile() = default;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // NewOnly fails with file_exists when there is anything at `path`; ReplaceExisting empties a
    // regular file that is there (and creates one otherwise). Anything but a regular file is
    // refused with operation_not_supported, a folder with is_a_directory.
    //
    // The file is held under an exclusive flock() for as long as it is open, so that two writers
    // never share one record: one that another process holds is refused with
    // resource_unavailable_try_again (before it is emptied), or waited for with `wait`.
    std::error_code create(const std::string& path, Create how, bool wait = false);
    // Opens an existing regular file to add to its end, locked as above.
    std::error_code openToExtend(const std::string& path, bool wait = false);
    // Drops whatever follows the last line feed: the part of a line that a writer stopped in the
    // middle of, so that what is appended next starts on a line of its own.
    std::error_code dropPartialLine();

    std::error_code append(std::string_view bytes);
    // Flushes the data written so far to disk.
    std::error_code sync();
    // Flushes, closes and reports the first failure.
    std::error_code close();

    bool isOpen() const { return m_fd.valid(); }
    std::uint64_t size() const { return m_size; }

private:
    std::error_code adopt(int fd);
    std::error_code lock(bool wait);

    FileDescriptor m_fd;
    std::uint64_t m_size = 0;
};

} // namespace zenkaru
