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

// Reads the whole file into `text` (appended); the error is the system's reason.
std::error_code ReadWholeFile(const std::string& path, std::string& text);

// The same for a file that must be a regular one. Anything else is refused before a byte is read:
// a folder with is_a_directory, a FIFO, device or socket with invalid_argument, so that a FIFO
// can't keep the reader waiting and /dev/zero can't fill its memory.
std::error_code ReadRegularFile(const std::string& path, std::string& text);

// Reads at most the last `maxBytes` of a regular file into `text` (replacing it); `whole` tells
// whether that was all of it. Anything but a regular file is refused as ReadRegularFile does.
std::error_code ReadRegularFileEnd(const std::string& path, std::size_t maxBytes, std::string& text, bool& whole);

// Makes `bytes` the whole content of `path`, replacing an existing file. The bytes go to a new file
// in the same folder, flushed to disk, which is then renamed over `path`: a failed write leaves the
// old file as it was and no partial file behind. A replaced file keeps its permission bits.
std::error_code ReplaceFileContents(const std::string& path, std::string_view bytes);

} // namespace zenkaru
