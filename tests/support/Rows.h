#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "types/FileEntry.h"
#include "types/NewNameEntry.h"

namespace zenkaru::test {

// Rows as a listing makes them, written with the texts the lists show ("" for no time).
inline FileEntry fileRow(std::string name, std::uint64_t bytes = 0, std::string_view created = {},
                         std::string_view modified = {})
{
    return {std::move(name), bytes, RowTimeFromText(created), RowTimeFromText(modified)};
}

inline FileEntry folderRow(std::string name, std::string_view created = {}, std::string_view modified = {})
{
    return {std::move(name), FileEntry::kFolderBytes, RowTimeFromText(created), RowTimeFromText(modified)};
}

inline NewNameEntry newNameRow(std::string name, std::string_view created = {}, std::string_view modified = {})
{
    return {std::move(name), RowTimeFromText(created), RowTimeFromText(modified), false};
}

} // namespace zenkaru::test
