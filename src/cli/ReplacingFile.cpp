/*
 * The constructor reserves a uniquely named file beside the target, commit() has it filled and
 * renames it over the target, and the destructor unlinks it if that rename never happened.
 */
#include "cli/ReplacingFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zenkaru {
namespace {

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

// The mode a plain create would give: the replaced file's own, or the umask's.
mode_t modeForNewFile(const std::string& path)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        return info.st_mode & 07777;
    }
    // The umask can only be read by setting it, so it is put back at once; 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

ReplacingFile::ReplacingFile(std::string path) : m_path(std::move(path))
{
    // mkstemp writes the chosen name into its argument, hence a mutable, terminated buffer.
    std::vector<char> pattern(m_path.begin(), m_path.end());
    for (const char c : std::string_view(".tmp-XXXXXX")) {
        pattern.push_back(c);
    }
    pattern.push_back('\0');
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        m_openError = lastError();
        return;
    }
    ::close(fd);
    m_temporaryPath = pattern.data();
}

ReplacingFile::~ReplacingFile()
{
    if (!m_temporaryPath.empty()) {
        ::unlink(m_temporaryPath.c_str());
    }
}

std::error_code ReplacingFile::commit(const std::function<std::error_code(const std::string&)>& write)
{
    if (m_openError) {
        return m_openError;
    }
    if (const std::error_code error = write(m_temporaryPath)) {
        return error;
    }
    // mkstemp creates the file as 0600, so the mode is set before the rename, while m_path still
    // names the old file.
    if (::chmod(m_temporaryPath.c_str(), modeForNewFile(m_path)) != 0 ||
        ::rename(m_temporaryPath.c_str(), m_path.c_str()) != 0) {
        return lastError();
    }
    // Nothing is left for the destructor to unlink.
    m_temporaryPath.clear();
    return {};
}

} // namespace zenkaru
