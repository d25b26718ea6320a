#pragma once

#include <string>

#include "types/RowTime.h"

namespace zenkaru {

// One row of the new-name list; row i always belongs to target row i.
struct NewNameEntry
{
    std::string Name;
    // The target's own times or the new ones applied; none on a row without times of its own.
    RowTime Created;
    RowTime Modified;
    // The name or the times use the shooting date, which could not be read: the modification time
    // stands in, and the list says so.
    bool takenFallback = false;

    bool operator==(const NewNameEntry&) const = default;
};

} // namespace zenkaru
