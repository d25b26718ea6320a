/*
 * Finds the user's state folder from the environment or the password database, creates chains of
 * folders, and resolves paths. The functions share no state and can be called in any order.
 */
#include "platform/UserFolders.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/FolderListing.h"

namespace zenkaru {
namespace {

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    std::vector<char> buffer(16384);
    passwd entry = {};
    passwd* found = nullptr;
    // getpwuid_r returns 0 even when the user has no entry and then leaves `found` null, so both
    // are tested. The entry's strings lie in `buffer`, hence the copy on return.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

} // namespace

std::string UserStateFolder()
{
    // A relative value is to be ignored, as the base-directory rules say.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
        return state;
    }
    const std::string home = homeFolder();
    if (home.empty()) {
        return {};
    }
    return home + (home.back() == '/' ? "" : "/") + ".local/state";
}

std::error_code MakeFolders(const std::string& path, unsigned mode)
{
    if (path.empty()) {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    // For "/a/b" the search starts past the leading slash, so "/a" is made first; then npos makes
    // substr give the whole "/a/b".
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        if (::mkdir(folder.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
            return {errno, std::system_category()};
        }
        if (end == std::string::npos) {
            break;
        }
    }
    // EEXIST also comes when a plain file holds the last name; this check tells that apart from a
    // folder.
    return CheckFolder(path);
}

std::error_code AbsoluteFolderPath(const std::string& path, std::string& absolute)
{
    char resolved[PATH_MAX];
    if (::realpath(path.empty() ? "/" : path.c_str(), resolved) == nullptr) {
        return {errno, std::system_category()};
    }
    absolute = resolved;
    return {};
}

} // namespace zenkaru
