#pragma once

#include <string>

namespace zenkaru {

// One row of the source or target list. Names are the bytes the file system gave;
// an empty Name marks a placeholder.
struct FileEntry
{
    std::string Name;
    std::string Size;     // "<KiB rounded up> KB", empty for a folder
    std::string Kind;     // extension without its dot, or "FileFolder"
    std::string Created;  // "yyyy/mm/dd hh:nn:ss"
    std::string Modified; // "yyyy/mm/dd hh:nn:ss"

    bool isPlaceholder() const { return Name.empty(); }
    bool operator==(const FileEntry&) const = default;
};

inline constexpr const char* kFolderKind = "FileFolder";

} // namespace zenkaru
