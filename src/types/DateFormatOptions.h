#pragma once

#include <string>

namespace zenkaru {

// The date-format options that compose the user's date pattern, named after the options dialog's
// controls. Default member values are those a missing option file leaves.
struct DateFormatOptions
{
    bool ckboxYear = true;
    bool ckboxMonth = true;
    bool ckboxDay = true;
    bool ckboxUnitDate = false;
    bool ckboxHour = false;
    bool ckboxMin = false;
    bool ckboxSec = false;
    bool ckboxUnitTime = false;
    int rdgpYearFmt = 0;
    std::string EditMark = "-";

    bool operator==(const DateFormatOptions&) const = default;
};

} // namespace zenkaru
