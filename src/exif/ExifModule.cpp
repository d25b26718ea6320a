/*
 * Finds the exiv2 reader module on disk, loads it and hands out its one function. ExifModuleReader
 * runs openReader once per process; that turns the program's own path into a short ordered list of
 * absolute candidates, passes over those that fail the file checks or do not load, and stops at
 * the first that exports the reader.
 */
#include "exif/ExifModule.h"

#include <climits>
#include <mutex>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zenkaru {
namespace {

// "/usr/bin/zenkaru-cli" -> "/usr/bin", "/usr" -> "" (the root, to which "/..." is appended).
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string programPath()
{
    char path[PATH_MAX];
    const ssize_t size = ::readlink("/proc/self/exe", path, sizeof path);
    // readlink writes no NUL and cuts a long path silently, so a result that fills the buffer may
    // be incomplete and counts as a failure.
    if (size <= 0 || static_cast<std::size_t>(size) >= sizeof path) {
        return {};
    }
    return std::string(path, static_cast<std::size_t>(size));
}

// A module anyone may write to, or put in its folder, is no part of the program.
bool trustworthy(const std::string& path)
{
    struct stat module
    {
    };
    struct stat folder
    {
    };
    return ::stat(path.c_str(), &module) == 0 && S_ISREG(module.st_mode) && (module.st_mode & S_IWOTH) == 0 &&
           ::stat(folderOf(path).c_str(), &folder) == 0 && (folder.st_mode & S_IWOTH) == 0;
}

ZenkaruReadExifDates openReader()
{
    const std::string program = programPath();
    if (program.empty() || program.front() != '/') {
        return nullptr;
    }
    const std::vector<std::string> candidates =
        ExifModuleCandidates(program, ZENKARU_MODULE_DIR, ZENKARU_BUILD_FOLDER, ZENKARU_BUILD_MODULE_FOLDER);
    for (const std::string& candidate : candidates) {
        if (!trustworthy(candidate)) {
            continue;
        }
        // RTLD_NOW resolves every function here, so a lack in exiv2 shows as a null handle and not
        // as a crash in a later call.
        void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            continue;
        }
        if (void* reader = ::dlsym(module, ZENKARU_READ_EXIF_DATES)) {
            // Kept open for the program's life.
            return reinterpret_cast<ZenkaruReadExifDates>(reader);
        }
        ::dlclose(module);
    }
    return nullptr;
}

} // namespace

std::vector<std::string> ExifModuleCandidates(const std::string& programPath, const std::string& moduleDir,
                                              const std::string& buildFolder, const std::string& buildModuleFolder)
{
    std::vector<std::string> candidates;
    if (programPath.empty() || programPath.front() != '/') {
        return candidates;
    }
    // With "lib/x86_64-linux-gnu/zenkaru", "/usr/bin/zenkaru-cli" gives
    // "/usr/lib/x86_64-linux-gnu/zenkaru/zenkaru-exiv2.so".
    candidates.push_back(folderOf(folderOf(programPath)) + "/" + moduleDir + "/" + kExifModuleName);
    // The slash is part of the comparison, so a program in "/src/build-old" does not count as
    // lying in "/src/build".
    if (!buildFolder.empty() && buildFolder.front() == '/' && !buildModuleFolder.empty() &&
        programPath.compare(0, buildFolder.size() + 1, buildFolder + "/") == 0) {
        candidates.push_back(buildModuleFolder + "/" + kExifModuleName);
    }
    return candidates;
}

ZenkaruReadExifDates ExifModuleReader()
{
    static std::once_flag once;
    static ZenkaruReadExifDates reader = nullptr;
    // Threads that arrive during the first call wait for its result. A null is kept as well, so a
    // module installed later is found only after a restart.
    std::call_once(once, [] { reader = openReader(); });
    return reader;
}

} // namespace zenkaru
