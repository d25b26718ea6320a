#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "types/RowTime.h"

namespace zenkaru {

// One row of the source or target list. Names are the bytes the file system gave; an empty Name
// marks a placeholder. The other columns are kept as numbers and made texts only where a view, the
// log, a sort or a printout asks (SizeText, KindText, FormatRowTime): a listing of a million files
// must not hold four texts per row.
struct FileEntry
{
    // The Bytes of a folder row, which no file has: a flag of its own would cost a row 8 bytes.
    static constexpr std::uint64_t kFolderBytes = UINT64_MAX;

    std::string Name;
    std::uint64_t Bytes = 0; // the file's size, or kFolderBytes
    RowTime Created;
    RowTime Modified;

    bool isPlaceholder() const { return Name.empty(); }
    bool isFolder() const { return Bytes == kFolderBytes; }
    bool operator==(const FileEntry&) const = default;
};

inline constexpr const char* kFolderKind = "FileFolder";

// "<KiB rounded up> KB"; empty for a folder and a placeholder.
std::string SizeText(const FileEntry& row);
void AppendSizeText(std::string& out, const FileEntry& row);

// "FileFolder" for a folder, otherwise the extension of the name without its dot (maybe empty).
std::string_view KindText(const FileEntry& row);

} // namespace zenkaru
