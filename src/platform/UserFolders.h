#pragma once

#include <string>
#include <system_error>

namespace zenkaru {

// The folder for data a program keeps about its own past use: $XDG_STATE_HOME when it is an
// absolute path, else ~/.local/state; empty when no home folder can be found.
std::string UserStateFolder();

// Makes `path` and every missing folder above it, new ones with `mode`; a folder that is already
// there is fine, anything else there is not_a_directory.
std::error_code MakeFolders(const std::string& path, unsigned mode);

// The absolute form of an existing folder, links resolved, as the paths of a log are written.
std::error_code AbsoluteFolderPath(const std::string& path, std::string& absolute);

} // namespace zenkaru
