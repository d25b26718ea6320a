#pragma once

#include "engine/FileEntry.h"

#include <string>
#include <vector>

namespace zenkaru {

// The rows of the source list for a folder, in enumeration order: files passing the kind
// filter, plus folders (attribute word exactly 16) when showFolders is set. A folder that
// does not exist or cannot be read gives an empty list. An empty folder text lists the root,
// since paths are folder + "/" + name.
std::vector<FileEntry> ListOldFolder(const std::string& folder, const std::string& extFilter, bool showFolders);

} // namespace zenkaru
