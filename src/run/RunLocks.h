#pragma once

#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/FileLock.h"

namespace zenkaru {

// One run or undo at a time per folder: a run and an undo hold the lock of their source and
// destination folders (lock files in <state folder>/zenkaru/locks, named by the folder's device and
// inode, so that any path to the folder finds the same lock) for their whole length, and their
// journal's own lock (RunJournal, UndoRecorder). The main window takes the same locks.
std::string RunLockFolder();

class FolderLocks final
{
public:
    // Locks each folder once (the same folder named twice, or in other words, is locked once).
    // resource_unavailable_try_again when another process holds one, unless `wait`: then `holder()`
    // names it (0 when it can't be found) and `heldFolder()` tells which folder. A state folder that
    // can't be made leaves the folders unlocked rather than refusing the run.
    std::error_code lock(const std::vector<std::string>& folders, bool wait,
                         const std::string& lockFolder = RunLockFolder());
    void unlock() { m_locks.clear(); }

    int holder() const { return m_holder; }
    const std::string& heldFolder() const { return m_heldFolder; }

private:
    std::vector<std::unique_ptr<LockFile>> m_locks;
    int m_holder = 0;
    std::string m_heldFolder;
};

} // namespace zenkaru
