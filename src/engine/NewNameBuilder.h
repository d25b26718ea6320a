#pragma once

#include "engine/ConversionSettings.h"
#include "engine/DateTime.h"
#include "engine/FileEntry.h"
#include "engine/NewNameEntry.h"

#include <vector>

namespace zenkaru {

// The new-name list: one entry per target row, in the same order, rebuilt from scratch.
std::vector<NewNameEntry> MakeNewNameList(const std::vector<FileEntry>& targets, const ConversionSettings& settings,
                                          DateTime newCreationTime, DateTime newModificationTime);

} // namespace zenkaru
