#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace zenkaru {

// Reads up to buffer.size() bytes from the start of the file and returns how many it read; 0 when
// the file can't be opened. A longer file is read no further.
std::size_t ReadFileStart(const std::string& path, std::span<std::uint8_t> buffer);

// Makes `bytes` the whole content of `path`, replacing an existing file. The bytes go to a new file
// in the same folder, flushed to disk, which is then renamed over `path`: a failed write leaves the
// old file as it was and no partial file behind. A replaced file keeps its permission bits.
std::error_code ReplaceFileContents(const std::string& path, std::string_view bytes);

} // namespace zenkaru
