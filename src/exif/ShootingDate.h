#pragma once

#include "types/DateTime.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zenkaru {

// Why a file gave no shooting date.
enum class ShootingDateError {
    None,
    CannotOpen,  // the file could not be opened or read
    NotAPicture, // no format the library knows
    Damaged,     // a known format whose headers could not be read
    NoDate,      // read, but neither DateTimeOriginal nor DateTimeDigitized holds a real date
};

// "YYYY:MM:DD HH:MM:SS" as EXIF writes it (a "-" or "/" between the date's fields is taken too, and
// anything after the seconds is passed over); empty when it is no real date and time, as cameras
// write "0000:00:00 00:00:00" or blanks when their clock was never set.
std::optional<DateTime> ParseExifDateTime(std::string_view text);

// The shooting date of a picture from its EXIF DateTimeOriginal, else its DateTimeDigitized (the
// creation date), reading its headers only. Never throws: a failure is an empty result and `error`.
std::optional<DateTime> ReadShootingDate(const std::string& path, ShootingDateError& error);

// ReadShootingDate kept by path, size and modification time, so that a file is read again only when
// it has changed. Safe to use from several threads.
class ShootingDateCache final
{
public:
    std::optional<DateTime> read(const std::string& path, std::uint64_t size, std::int64_t modifiedSeconds,
                                 std::uint32_t modifiedNanoseconds, ShootingDateError& error);

    std::size_t size() const;
    void clear();

private:
    struct Entry
    {
        std::uint64_t size = 0;
        std::int64_t modifiedSeconds = 0;
        std::uint32_t modifiedNanoseconds = 0;
        std::optional<DateTime> taken;
        ShootingDateError error = ShootingDateError::None;
    };
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
};

} // namespace zenkaru
