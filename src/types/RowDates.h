#pragma once

#include "types/DateTime.h"

namespace zenkaru {

// The dates of one target row that its new name and its order may use, read by the caller: the
// name building never reads the disk.
struct RowDates
{
    DateTime taken = 0.0;    // the shooting date, or the modification time when none could be read
    DateTime modified = 0.0; // the file's modification time
    DateTime created = 0.0;  // its creation time, or the modification time where the file system keeps none
    bool takenRead = false;  // false: `taken` is the modification time standing in

    bool operator==(const RowDates&) const = default;
};

} // namespace zenkaru
