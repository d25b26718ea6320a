#pragma once

#include <string>

namespace zenkaru {

// One row of the result log: ten texts, as shown and as saved.
struct LogEntry
{
    std::string Operation;     // "0", "1" or "2"
    std::string OperationText; // "COPY  ", "RENAME", "MOVE  "
    std::string ResultText;    // "     " or "ERROR"
    std::string TimeMode;      // "0".."3"
    std::string OldPath;
    std::string OldCreated;
    std::string OldModified;
    std::string NewPath;
    std::string NewCreated;
    std::string NewModified;

    bool operator==(const LogEntry&) const = default;
};

} // namespace zenkaru
