#pragma once

#include <string>
#include <system_error>

namespace zenkaru {

// File operations that never overwrite. Each returns an empty error_code on success and the
// operating system's reason otherwise; a failed step leaves nothing half-done behind.

// Copies a file; fails when `to` exists. The copy gets the source's modification time and
// permission bits. A copy that fails midway removes its partial target.
std::error_code CopyFileNoReplace(const std::string& from, const std::string& to);

// The same copy, flushed to disk before it returns: for moves, which delete the source next.
std::error_code CopyFileForMove(const std::string& from, const std::string& to);

// Moves a file or folder; never replaces `to`. A file moved across file systems is copied and
// the source deleted only after the copy succeeded; a folder is never moved across them.
std::error_code MoveNoReplace(const std::string& from, const std::string& to);

// The move used where the file system refuses RENAME_NOREPLACE: a file gets its new name by
// link() and loses the old one by unlink(); a folder is renamed after checking that the new name
// is free.
std::error_code MoveNoReplaceWithoutFlag(const std::string& from, const std::string& to);

// Deletes a file; fails on a folder.
std::error_code DeleteFileEntry(const std::string& path);

// folder + "/" + name, the folder text used exactly as given.
std::string JoinPath(const std::string& folder, const std::string& name);

} // namespace zenkaru
