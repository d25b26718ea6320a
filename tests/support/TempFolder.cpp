/*
 * Creates a uniquely named folder and deletes it with its content on destruction. names() and
 * namesIn() sort what they find, because directory iteration has no set order.
 */
#include "support/TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

namespace zenkaru::test {

TempFolder::TempFolder() : TempFolder(std::filesystem::temp_directory_path().string()) {}

TempFolder::TempFolder(const std::string& parent)
{
    std::string pattern = parent + "/zenkaru-XXXXXX";
    // mkdtemp() replaces the X's in place, so the pattern becomes the real path.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a folder in " + parent + ": " + std::strerror(errno));
    }
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    ::chmod(m_path.c_str(), 0700);
    // A folder is opened up while the iterator stands on it, before increment() descends into it.
    // Links are passed over, since chmod() would follow them and change a folder outside this one.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            ::chmod(it->path().c_str(), 0700);
        }
    }
    std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::string> TempFolder::names() const
{
    return namesIn(m_path);
}

std::vector<std::string> TempFolder::namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace zenkaru::test
