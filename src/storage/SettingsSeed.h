#pragma once

#include <string>
#include <system_error>

namespace zenkaru {

// The settings files an installed copy ships in share/zenkaru/: the option file with the window
// layout and the input history kept (what a desktop user expects), the initial conversion settings
// and an empty history. Written at build time by WriteShippedSettings.
inline constexpr const char* kShippedSettingsFiles[] = {"Zenkaru.fmt", "Zenkaru.his", "Zenkaru.opt"};

std::error_code WriteShippedSettings(const std::string& folder);

// An installed copy's first start: while `userFolder` holds no option file, the shipped files are
// copied into it (made when missing), with a window layout file centred on a screen of the given
// size, so that start-up finds every file it reads. No file there is ever replaced, and the option
// file comes last, so a start that fails half-way seeds again the next time. A shipped folder
// without an option file seeds nothing.
std::error_code SeedSettingsFolder(const std::string& shippedFolder, const std::string& userFolder, int screenWidth,
                                   int screenHeight);

} // namespace zenkaru
