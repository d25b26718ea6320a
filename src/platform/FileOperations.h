#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include <sys/types.h>

#include "platform/FileDescriptor.h"

namespace zenkaru {

// File operations that never overwrite. Each returns an empty error_code on success and the
// operating system's reason otherwise; a failed step leaves nothing half-done behind.
//
// Entries are named by a folder held open and a name inside it, so that a run of many rows looks
// up one name per call instead of walking every path, and stays in the folders it opened. The
// forms taking whole paths open the parent folders and call these.

// A folder held open for as long as the object lives.
class OpenFolder final
{
public:
    OpenFolder() = default;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    // Opens `path` ("/" for an empty text, as paths are folder + "/" + name); the error is the
    // system's reason, and is kept for every later call on the folder.
    std::error_code open(const std::string& path);

    bool isOpen() const { return m_fd.valid(); }
    int fd() const { return m_fd.get(); }
    std::error_code openError() const { return m_error; }
    const std::string& path() const { return m_path; }
    dev_t device() const { return m_device; }
    // The same folder, however its path was written.
    bool isSame(const OpenFolder& other) const;

private:
    FileDescriptor m_fd;
    std::string m_path;
    std::error_code m_error = std::make_error_code(std::errc::bad_file_descriptor);
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

// Copies a file or a symbolic link (as a link, never its target); fails when `toName` exists. The
// copy gets the source's modification time and permission bits. The bytes go to a file without a
// name (or a hidden temporary one where the file system has no such files) that is linked under
// `toName` only when complete, so neither a failure nor a killed process leaves a partial file
// under the new name. `flush` writes the copy to disk before it is named: a move deletes its
// source next.
std::error_code CopyNoReplace(const OpenFolder& from, const std::string& fromName, const OpenFolder& to,
                              const std::string& toName, bool flush = false);

// Moves a file, link or folder; never replaces `toName`. Within one file system it is one rename,
// which keeps the owner, mode, links and extended attributes. Across file systems a file or link is
// copied and flushed, then its source deleted; when the source can't be deleted the copy is
// removed again and the move fails. A folder is never moved across file systems. Moving an entry
// onto its own name succeeds and changes nothing. Where the file system refuses RENAME_NOREPLACE
// (EINVAL), MoveNoReplaceWithoutFlag's way is taken and `withoutFlag` says so.
std::error_code MoveNoReplace(const OpenFolder& from, const std::string& fromName, const OpenFolder& to,
                              const std::string& toName, bool* withoutFlag = nullptr);

// The move used where the file system refuses RENAME_NOREPLACE: a file gets its new name by
// link() and loses the old one by unlink(); a folder, or a file where there are no hard links
// either, is renamed after checking that the new name is free (callers hold the folder's lock).
std::error_code MoveNoReplaceWithoutFlag(const OpenFolder& from, const std::string& fromName, const OpenFolder& to,
                                         const std::string& toName);

// Deletes a file or link; fails on a folder.
std::error_code DeleteEntry(const OpenFolder& folder, const std::string& name);

// What the run and undo need to know of an entry; a link is not followed.
struct EntryStatus
{
    mode_t mode = 0;
    std::uint64_t device = 0; // with the inode: which file it is, whatever its name
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::uint32_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0; // the inode's change time, which no program can set
    std::uint32_t changedNanoseconds = 0;
    std::optional<std::int64_t> createdSeconds; // when the file system keeps a birth time
    std::uint32_t createdNanoseconds = 0;
};
std::error_code StatEntry(const OpenFolder& folder, const std::string& name, EntryStatus& status);

// The same operations on whole paths.
std::error_code CopyFileNoReplace(const std::string& from, const std::string& to);
// The copy flushed to disk before it is named, for moves.
std::error_code CopyFileForMove(const std::string& from, const std::string& to);
std::error_code MoveNoReplace(const std::string& from, const std::string& to);
std::error_code MoveNoReplaceWithoutFlag(const std::string& from, const std::string& to);
std::error_code DeleteFileEntry(const std::string& path);

// folder + "/" + name, the folder text used exactly as given.
std::string JoinPath(const std::string& folder, const std::string& name);

// The folder and the name of a path: "/a/b" gives "/a" and "b", "/b" gives "/" and "b", "b" gives
// "." and "b". Trailing "/" are dropped first.
void SplitPath(const std::string& path, std::string& folder, std::string& name);

} // namespace zenkaru
