#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <system_error>

namespace zenkaru {

// The settings files' reads and writes, keeping the system's reason. Each file's ReadWrite*File
// is these and its record's bytes functions, with the reason dropped to the bool it returns.

// Reads up to record.size() bytes of the file over the start of `record` and sets `read` to how
// many it read; a longer file is read no further. The error tells a file that can't be opened or
// read from a short or empty one (no error, `read` short).
std::error_code ReadRecordFile(const std::string& path, std::span<std::uint8_t> record, std::size_t& read);

// Writes `record` as the whole file, replacing an existing one. The bytes go to a new file in the
// same folder which is then renamed over `path`, so a failed save leaves the old file as it was
// and no partial file behind.
std::error_code WriteRecordFile(const std::string& path, std::span<const std::uint8_t> record);

} // namespace zenkaru
