#pragma once

#include "exif/ExifReaderModule.h"

#include <string>
#include <vector>

namespace zenkaru {

// The file name of the exiv2 reader module.
inline constexpr const char* kExifModuleName = "zenkaru-exiv2.so";

// Where a program at `programPath` (its real path) looks for the module, in this order: beside
// itself as installed (`bin/../` + `moduleDir`, "lib/x86_64-linux-gnu/zenkaru"), and the build
// tree's module folder when the program lies in `buildFolder`. Fixed places only: never the current folder, an
// environment variable or a name the user gives, so that no one but the program's owner can put code into it.
std::vector<std::string> ExifModuleCandidates(const std::string& programPath, const std::string& moduleDir,
                                              const std::string& buildFolder, const std::string& buildModuleFolder);

// The module's reader, opened on the first call from the first candidate that loads; null when
// none does (a picture then cannot be read, as one that cannot be opened). Safe from several threads.
ZenkaruReadExifDates ExifModuleReader();

} // namespace zenkaru
