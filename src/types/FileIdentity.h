#pragma once

#include <cstdint>

namespace zenkaru {

// Which file a path holds, as statx tells it.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    // No program can set it: a file removed and made again under its name, even on the same inode
    // number with the same size and modification time, shows a new one.
    std::int64_t changedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

} // namespace zenkaru
