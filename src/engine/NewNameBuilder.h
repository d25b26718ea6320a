#pragma once

#include "types/ConversionSettings.h"
#include "types/DateTime.h"
#include "types/ExtraSettings.h"
#include "types/FileEntry.h"
#include "types/NewNameEntry.h"
#include "locale/TextPattern.h"

#include <optional>
#include <vector>

namespace zenkaru {

// The new-name list: one entry per target row, in the same order, rebuilt from scratch.
std::vector<NewNameEntry> MakeNewNameList(const std::vector<FileEntry>& targets, const ConversionSettings& settings,
                                          DateTime newCreationTime, DateTime newModificationTime);

// The same into an existing list, reusing its rows' text buffers: the rebuild that runs on every
// keystroke then allocates nothing once the list has its size.
void MakeNewNameList(const std::vector<FileEntry>& targets, const ConversionSettings& settings,
                     DateTime newCreationTime, DateTime newModificationTime, std::vector<NewNameEntry>& list);

// The same with the options of ours that take part in names: with `extra.regex`, mode 3 replaces the
// first match of cbboxOldStr as a regular expression. A pattern or replacement that is not valid, or
// a match that runs out of time, builds no names: `list` is left empty and the error returned.
std::optional<PatternError> MakeNewNameList(const std::vector<FileEntry>& targets, const ConversionSettings& settings,
                                            const ExtraSettings& extra, DateTime newCreationTime,
                                            DateTime newModificationTime, std::vector<NewNameEntry>& list);

} // namespace zenkaru
