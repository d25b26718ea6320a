#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zenkaru {

// Reads up to record.size() bytes of the file over the start of `record` and returns how many it
// read; 0 when the file can't be opened. A longer file is read no further.
std::size_t ReadRecordFile(const std::string& path, std::span<std::uint8_t> record);

// Writes `record` as the whole file, replacing an existing one. The bytes go to a new file in the
// same folder which is then renamed over `path`, so a failed save leaves the old file as it was
// and no partial file behind.
bool WriteRecordFile(const std::string& path, std::span<const std::uint8_t> record);

} // namespace zenkaru
