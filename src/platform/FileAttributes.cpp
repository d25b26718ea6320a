/*
 * Builds attribute words from what lstat() reports: GetFileAttributeWord() gathers mode, link
 * target and bare name, and AttributeWordFromMode() combines them without touching the disk.
 */
#include "platform/FileAttributes.h"

#include <sys/stat.h>

namespace zenkaru {

// A folder ".git" with mode 0555 gives 16 + 1 + 2 = 19; a link "x" to a folder gives 1024 + 16 =
// 1040.
std::uint32_t AttributeWordFromMode(std::uint32_t mode, std::string_view name, bool linkToFolder)
{
    std::uint32_t word = 0;
    if (S_ISLNK(mode)) {
        word = kAttributeReparsePoint | (linkToFolder ? kAttributeDirectory : kAttributeArchive);
    } else {
        word = S_ISDIR(mode) ? kAttributeDirectory : kAttributeArchive;
        // A link's own permission bits mean nothing, so it is never read-only.
        if ((mode & S_IWUSR) == 0) {
            word |= kAttributeReadOnly;
        }
    }
    if (!name.empty() && name.front() == '.') {
        word |= kAttributeHidden;
    }
    return word;
}

std::uint32_t GetFileAttributeWord(const std::string& path)
{
    struct stat entry = {};
    if (::lstat(path.c_str(), &entry) != 0) {
        return kInvalidFileAttributes;
    }
    bool linkToFolder = false;
    if (S_ISLNK(entry.st_mode)) {
        struct stat target = {};
        // A dangling link fails stat() and so counts as not leading to a folder.
        linkToFolder = ::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
    }
    // "/a/.b/" becomes ".b"; "/" becomes an empty name.
    std::string_view name = path;
    while (name.size() > 1 && name.back() == '/') {
        name.remove_suffix(1);
    }
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    return AttributeWordFromMode(entry.st_mode, name, linkToFolder);
}

} // namespace zenkaru
