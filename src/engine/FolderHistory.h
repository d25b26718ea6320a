#pragma once

#include <string>
#include <vector>

namespace zenkaru {

// Puts a folder at the top of a folder history. An item equal to it when both are lower-cased by
// the locale's rules is the same folder: the last such item is taken out and its own spelling goes
// to the top. Returns the spelling that is now the top item, which the box then shows.
std::string AddFolderHistory(std::vector<std::string>& items, const std::string& path);

} // namespace zenkaru
