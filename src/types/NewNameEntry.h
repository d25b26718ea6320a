#pragma once

#include <string>

namespace zenkaru {

// One row of the new-name list; row i always belongs to target row i.
struct NewNameEntry
{
    std::string Name;
    std::string Created;
    std::string Modified;

    bool operator==(const NewNameEntry&) const = default;
};

} // namespace zenkaru
