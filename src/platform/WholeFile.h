#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace zenkaru {

// Reads up to buffer.size() bytes from the start of the file and sets `read` to how many it read;
// a longer file is read no further. The error is the system's reason when the file can't be opened
// or read (then `read` counts the bytes that came before), so an empty file tells itself apart
// from a missing one.
std::error_code ReadFileStart(const std::string& path, std::span<std::uint8_t> buffer, std::size_t& read);

// Opens a regular file for reading and gives its descriptor, which the caller closes. Anything else
// is refused without waiting: a FIFO or a device under a file's name would block the reader.
// A folder gives is_a_directory, anything else that is no regular file operation_not_supported.
std::error_code OpenRegularFileForReading(const std::string& path, int& fd);

// The whole of a file that must be a regular one, appended to `text`; refused as above before a
// byte is read, so that a FIFO can't keep the reader waiting and /dev/zero can't fill its memory.
std::error_code ReadRegularFile(const std::string& path, std::string& text);

// Reads at most the last `maxBytes` of a regular file into `text` (replacing it); `whole` tells
// whether that was all of it.
std::error_code ReadRegularFileEnd(const std::string& path, std::size_t maxBytes, std::string& text, bool& whole);

// Makes `bytes` the whole content of `path`, replacing an existing file. The bytes go to a new file
// in the same folder, flushed to disk, which is then renamed over `path`: a failed write leaves the
// old file as it was and no partial file behind. A replaced file keeps its permission bits.
std::error_code ReplaceFileContents(const std::string& path, std::string_view bytes);

} // namespace zenkaru
