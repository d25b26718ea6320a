#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zenkaru {

inline constexpr int kExitDone = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitBadInput = 2; // nothing was changed

// Runs one command line (without the program name) and returns the exit status. `outIsTerminal`:
// standard output is a terminal, where control characters in names are shown as "?".
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool outIsTerminal = false);

} // namespace zenkaru
