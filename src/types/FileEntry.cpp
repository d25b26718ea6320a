/*
 * Makes the size and kind texts of a list row on demand from its stored byte count and name.
 */
#include "types/FileEntry.h"

#include <charconv>

namespace zenkaru {

void AppendSizeText(std::string& out, const FileEntry& row)
{
    if (row.isFolder() || row.isPlaceholder()) {
        return;
    }
    // Rounding by the remainder cannot overflow as adding 1023 first could; 1025 bytes give 2.
    const std::uint64_t kib = row.Bytes / 1024 + (row.Bytes % 1024 != 0 ? 1 : 0);
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, kib).ptr;
    out.append(digits, end);
    out += " KB";
}

std::string SizeText(const FileEntry& row)
{
    std::string text;
    AppendSizeText(text, row);
    return text;
}

std::string_view KindText(const FileEntry& row)
{
    if (row.isFolder()) {
        return kFolderKind;
    }
    const std::string_view name = row.Name;
    // The view returned points into row.Name, so it is valid only while that string is unchanged.
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

} // namespace zenkaru
