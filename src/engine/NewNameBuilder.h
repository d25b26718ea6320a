#pragma once

#include "types/ConversionSettings.h"
#include "types/DateTime.h"
#include "types/FileEntry.h"
#include "types/NewNameEntry.h"

#include <vector>

namespace zenkaru {

// The new-name list: one entry per target row, in the same order, rebuilt from scratch.
std::vector<NewNameEntry> MakeNewNameList(const std::vector<FileEntry>& targets, const ConversionSettings& settings,
                                          DateTime newCreationTime, DateTime newModificationTime);

// The same into an existing list, reusing its rows' text buffers: the rebuild that runs on every
// keystroke then allocates nothing once the list has its size.
void MakeNewNameList(const std::vector<FileEntry>& targets, const ConversionSettings& settings,
                     DateTime newCreationTime, DateTime newModificationTime, std::vector<NewNameEntry>& list);

} // namespace zenkaru
