#include "run/RunLocks.h"

#include <set>
#include <utility>

#include <sys/stat.h>

#include "platform/FileOperations.h"
#include "platform/UserFolders.h"

namespace zenkaru {

std::string RunLockFolder()
{
    const std::string state = UserStateFolder();
    return state.empty() ? std::string() : state + "/zenkaru/locks";
}

std::error_code FolderLocks::lock(const std::vector<std::string>& folders, bool wait, const std::string& lockFolder)
{
    m_locks.clear();
    m_holder = 0;
    m_heldFolder.clear();
    if (lockFolder.empty() || MakeFolders(lockFolder, 0700)) {
        return {};
    }
    // Always in the same order (by device and inode), so that two waiting processes can't each
    // hold the lock the other waits for.
    std::set<std::pair<std::pair<dev_t, ino_t>, std::string>> identities;
    for (const std::string& folder : folders) {
        struct stat info = {};
        if (::stat(folder.c_str(), &info) == 0) {
            identities.insert({{info.st_dev, info.st_ino}, folder});
        }
    }
    std::pair<dev_t, ino_t> last{};
    bool first = true;
    for (const auto& [identity, folder] : identities) {
        if (!first && identity == last) {
            continue;
        }
        first = false;
        last = identity;
        auto file = std::make_unique<LockFile>();
        const std::string path =
            JoinPath(lockFolder, std::to_string(identity.first) + "-" + std::to_string(identity.second) + ".lock");
        if (const std::error_code error = file->lock(path, wait)) {
            if (error == std::errc::resource_unavailable_try_again) {
                m_holder = file->holder();
                m_heldFolder = folder;
                m_locks.clear();
                return error;
            }
            continue; // a lock file that can't be made does not stop the work
        }
        m_locks.push_back(std::move(file));
    }
    return {};
}

} // namespace zenkaru
