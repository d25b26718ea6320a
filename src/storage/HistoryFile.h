#pragma once

#include "types/HistoryList.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zenkaru {

inline constexpr std::size_t kHistoryFileSize = 15090;
inline constexpr std::size_t kHistoryEntries = 10;

// The nine combo boxes whose lists the history file keeps, as a fresh window has them: the kind
// filter lists "*" and "FileFolder" and the sub-number mark "-".
struct InputHistory
{
    HistoryList cbboxOldFolder;
    HistoryList cbboxNewFolder;
    HistoryList cbboxExt{{"*", "FileFolder"}, "*"};
    HistoryList cbboxFName;
    HistoryList cbboxBName;
    HistoryList cbboxNewExt;
    HistoryList cbboxOldStr;
    HistoryList cbboxNewStr;
    HistoryList cbboxSubMark{{"-"}, "-"};

    bool operator==(const InputHistory&) const = default;
};

// Mode 0 appends the file's entries to the lists, but only when all 15090 bytes were read, and
// leaves out empty entries, an entry equal to its box's text, "*" and "FileFolder" for cbboxExt
// and "-" for cbboxSubMark; no text changes. Mode 1 saves the first ten items of each list.
// Never throws.
bool ReadWriteHistoryFile(const std::string& path, int mode, InputHistory& history);

// The load of mode 0 from bytes in memory.
bool AddHistoryEntries(std::span<const std::uint8_t> bytes, InputHistory& history);
// The record that mode 1 writes.
std::vector<std::uint8_t> InputHistoryBytes(const InputHistory& history);

// What the options dialog's "履歴クリア" does to the lists: every list emptied and the texts
// kept, except that cbboxExt goes back to "*" with "*" and "FileFolder" and cbboxSubMark to "-"
// with "-". Listing the source folder again with the filter "*" is the caller's part.
InputHistory ClearedHistory(InputHistory history);

} // namespace zenkaru
