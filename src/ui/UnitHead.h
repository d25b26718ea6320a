#pragma once

#include <string>

#include "types/DateTime.h"
#include "storage/OptionFile.h"

namespace zenkaru {

// The paths of the program's own files. ProgramFolder ends with "/".
struct AppPaths
{
    std::string ProgramFolder;
    std::string HelpFilePath;
    std::string WindowFilePath;
    std::string OptionFilePath;
    std::string FormatFilePath; // the current conversion settings file, or "初期値"
    std::string HistoryFilePath;
    std::string LogFilePath;
};

inline constexpr const char* kInitialValues = "初期値";

// 2009-01-01 00:00:00, the applied times until the user applies others.
inline constexpr DateTime kInitialAppliedTime = 39814.0;

// The state the windows share for the whole run.
struct UnitHead
{
    AppPaths paths;
    OptionSettings options;
    DateTime NewCreationTime = kInitialAppliedTime;
    DateTime NewModificationTime = kInitialAppliedTime;
    std::string UserDateFormat;
    // The year form UserDateFormat was made with: item 3 turns era initials into letters.
    int userYearFormat = 0;
    // The row of the target list being dragged; -1 when none was selected as the drag began.
    int dragSourceIndex = -1;
};

} // namespace zenkaru
