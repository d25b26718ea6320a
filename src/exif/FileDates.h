#pragma once

#include "exif/ShootingDate.h"
#include "platform/FileOperations.h"
#include "types/FileEntry.h"
#include "types/RowDates.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zenkaru {

// The dates of the entry `name` of `folder`: its times from the file system (a link's own), its
// shooting date through `cache`. `readTaken` false leaves the shooting date unread (the modification
// time stands in). A shooting date that cannot be read falls back to the modification time, with
// its reason in `takenError`; an entry that cannot be looked up at all returns the system's reason
// and zero dates.
std::error_code ReadRowDates(const OpenFolder& folder, const std::string& name, bool readTaken,
                             ShootingDateCache& cache, std::int64_t utcOffsetSeconds, RowDates& dates,
                             ShootingDateError& takenError);

// The dates of every target row, in their order (a placeholder or an entry that can't be looked up
// gets zero dates, unread). Steps `progress` once per row.
std::vector<RowDates> ReadTargetDates(const std::string& folderPath, const std::vector<FileEntry>& targets,
                                      bool readTaken, ShootingDateCache& cache,
                                      const std::function<void()>& progress = {});

} // namespace zenkaru
