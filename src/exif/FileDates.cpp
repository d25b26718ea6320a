/*
 * Gathers a row's dates from one lookup of the entry and, when asked, from the shooting date
 * cache. ReadTargetDates opens the folder and takes the UTC offset once, then calls ReadRowDates
 * row by row. The modification time is the base that stands in for a missing creation or shooting
 * date.
 */
#include "exif/FileDates.h"

#include <sys/stat.h>

#include "platform/FileTimes.h"

namespace zenkaru {

std::error_code ReadRowDates(const OpenFolder& folder, const std::string& name, bool readTaken,
                             ShootingDateCache& cache, std::int64_t utcOffsetSeconds, RowDates& dates,
                             ShootingDateError& takenError)
{
    dates = {};
    takenError = ShootingDateError::None;
    EntryStatus status;
    if (const std::error_code error = StatEntry(folder, name, status)) {
        takenError = ShootingDateError::CannotOpen;
        return error;
    }
    const FileTime modified = FileTimeFromUnixTime(status.modifiedSeconds, status.modifiedNanoseconds);
    dates.modified = FileTimeToLocalDateTime(modified, utcOffsetSeconds);
    // Not every file system records a creation time.
    dates.created = status.createdSeconds
                        ? FileTimeToLocalDateTime(
                              FileTimeFromUnixTime(*status.createdSeconds, status.createdNanoseconds), utcOffsetSeconds)
                        : dates.modified;
    dates.taken = dates.modified;
    if (readTaken && S_ISREG(status.mode)) {
        const std::optional<DateTime> taken = cache.read(
            JoinPath(folder.path(), name), status.size, status.modifiedSeconds, status.modifiedNanoseconds, takenError);
        if (taken) {
            dates.taken = *taken;
            dates.takenRead = true;
        }
    } else if (readTaken) {
        // A folder or a link has no pictures' headers to read.
        takenError = ShootingDateError::NotAPicture;
    }
    return {};
}

std::vector<RowDates> ReadTargetDates(const std::string& folderPath, const std::vector<FileEntry>& targets,
                                      bool readTaken, ShootingDateCache& cache, const std::function<void()>& progress)
{
    // Sized up front, so a skipped row keeps its zero dates and the indexes match those of
    // targets.
    std::vector<RowDates> dates(targets.size());
    OpenFolder folder;
    folder.open(folderPath);
    const std::int64_t offset = CurrentUtcOffsetSeconds();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (!targets[i].isPlaceholder() && folder.isOpen()) {
            ShootingDateError unused;
            ReadRowDates(folder, targets[i].Name, readTaken, cache, offset, dates[i], unused);
        }
        if (progress) {
            progress();
        }
    }
    return dates;
}

} // namespace zenkaru
