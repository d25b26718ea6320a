#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zenkaru {

// The Windows attribute word that the folder rules are written against, mapped from Linux:
// 16 for a folder, 32 for any other entry; plus 1 when the owner may not write it, plus 2 when
// its name starts with "."; a symbolic link adds 1024 to 16 or 32 by what it points to.
inline constexpr std::uint32_t kAttributeReadOnly = 1;
inline constexpr std::uint32_t kAttributeHidden = 2;
inline constexpr std::uint32_t kAttributeDirectory = 16;
inline constexpr std::uint32_t kAttributeArchive = 32;
inline constexpr std::uint32_t kAttributeReparsePoint = 1024;
inline constexpr std::uint32_t kInvalidFileAttributes = 0xFFFFFFFF;

// `mode` is the entry's own st_mode (links not followed); `linkToFolder` tells where a link points.
std::uint32_t AttributeWordFromMode(std::uint32_t mode, std::string_view name, bool linkToFolder);

// The word of the entry at `path`, a final link not followed; kInvalidFileAttributes when it
// cannot be read.
std::uint32_t GetFileAttributeWord(const std::string& path);

} // namespace zenkaru
