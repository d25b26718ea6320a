/*
 * Passes record bytes to and from the whole-file functions of the platform layer, handing their
 * error codes on unchanged for callers to keep or reduce to a bool.
 */
#include "storage/RecordFile.h"

#include <string_view>

#include "platform/WholeFile.h"

namespace zenkaru {

std::error_code ReadRecordFile(const std::string& path, std::span<std::uint8_t> record, std::size_t& read)
{
    return ReadFileStart(path, record, read);
}

std::error_code WriteRecordFile(const std::string& path, std::span<const std::uint8_t> record)
{
    const std::string_view bytes(reinterpret_cast<const char*>(record.data()), record.size());
    return ReplaceFileContents(path, bytes);
}

} // namespace zenkaru
