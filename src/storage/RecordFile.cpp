#include "storage/RecordFile.h"

#include <string_view>

#include "platform/WholeFile.h"

namespace zenkaru {

std::size_t ReadRecordFile(const std::string& path, std::span<std::uint8_t> record)
{
    return ReadFileStart(path, record);
}

bool WriteRecordFile(const std::string& path, std::span<const std::uint8_t> record)
{
    const std::string_view bytes(reinterpret_cast<const char*>(record.data()), record.size());
    return !ReplaceFileContents(path, bytes);
}

} // namespace zenkaru
