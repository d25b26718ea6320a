/*
 * Gets a picture's shooting date through the exiv2 module and remembers the outcome.
 * ShootingDateCache::read answers from its map while the file's stamp is unchanged, else calls
 * ReadShootingDate, which passes the module's texts to ParseExifDateTime. Failures travel as an
 * empty result with a ShootingDateError beside it.
 */
#include "exif/ShootingDate.h"

#include <initializer_list>
#include <string_view>

#include "exif/ExifModule.h"

namespace zenkaru {
namespace {

// Takes digits alone, no sign or blank. After a failure value may hold part of a number: "19 5"
// leaves 19.
bool readDigits(std::string_view text, std::size_t at, std::size_t count, int& value)
{
    if (at + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

std::optional<DateTime> ParseExifDateTime(std::string_view text)
{
    // YYYY:MM:DD HH:MM:SS
    // 0123456789012345678
    const auto isDateMark = [&](std::size_t at) {
        return at < text.size() && (text[at] == ':' || text[at] == '-' || text[at] == '/');
    };
    DateTimeFields f;
    // The order matters: the length test must precede text[10], text[13] and text[16], which are
    // read without a check of their own. "2021-05-03T10:20:30.5" passes, its ".5" unread.
    if (!readDigits(text, 0, 4, f.year) || !isDateMark(4) || !readDigits(text, 5, 2, f.month) || !isDateMark(7) ||
        !readDigits(text, 8, 2, f.day) || text.size() < 19 || (text[10] != ' ' && text[10] != 'T') ||
        !readDigits(text, 11, 2, f.hour) || text[13] != ':' || !readDigits(text, 14, 2, f.minute) || text[16] != ':' ||
        !readDigits(text, 17, 2, f.second)) {
        return std::nullopt;
    }
    // Only the form is checked so far; "2021:13:40 10:00:00" also gets here, and EncodeDateTime
    // judges the values.
    return EncodeDateTime(f);
}

std::optional<DateTime> ReadShootingDate(const std::string& path, ShootingDateError& error)
{
    error = ShootingDateError::None;
    // exiv2 comes in with the first picture read, not with the program.
    const ZenkaruReadExifDates readDates = ExifModuleReader();
    if (readDates == nullptr) {
        error = ShootingDateError::CannotOpen;
        return std::nullopt;
    }
    ZenkaruExifDates dates;
    switch (readDates(path.c_str(), &dates)) {
    case ZENKARU_EXIF_READ:
        break;
    case ZENKARU_EXIF_CANNOT_OPEN:
        error = ShootingDateError::CannotOpen;
        return std::nullopt;
    case ZENKARU_EXIF_NOT_A_PICTURE:
        error = ShootingDateError::NotAPicture;
        return std::nullopt;
    // Takes in any status this program does not know, besides the damaged one.
    default:
        error = ShootingDateError::Damaged;
        return std::nullopt;
    }
    // An absent key arrives as an empty text, which fails to parse like an unset clock's zeros, so
    // the second text gets its turn.
    for (const char* text : {dates.original, dates.digitized}) {
        if (const std::optional<DateTime> taken = ParseExifDateTime(text)) {
            return taken;
        }
    }
    error = ShootingDateError::NoDate;
    return std::nullopt;
}

// On a miss, the entry's initialisers run left to right, so ReadShootingDate has set error before
// it is copied into the last field.
std::optional<DateTime> ShootingDateCache::read(const std::string& path, std::uint64_t size,
                                                std::int64_t modifiedSeconds, std::uint32_t modifiedNanoseconds,
                                                ShootingDateError& error)
{
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_entries.find(path);
        if (found != m_entries.end() && found->second.size == size &&
            found->second.modifiedSeconds == modifiedSeconds &&
            found->second.modifiedNanoseconds == modifiedNanoseconds) {
            // A remembered failure gives its reason again, just as a fresh read would.
            error = found->second.error;
            return found->second.taken;
        }
    }
    // Read outside the lock, so that threads read different files at once.
    Entry entry{size, modifiedSeconds, modifiedNanoseconds, ReadShootingDate(path, error), error};
    // A file that could not be opened may be readable next time (permissions given back).
    if (error != ShootingDateError::CannotOpen) {
        std::lock_guard lock(m_mutex);
        // Replaces the entry of a changed file, or one that another thread stored for the same
        // path meanwhile.
        m_entries.insert_or_assign(path, entry);
    }
    return entry.taken;
}

std::size_t ShootingDateCache::size() const
{
    // Even counting needs the lock, as another thread may be inserting; hence the mutable mutex.
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

void ShootingDateCache::clear()
{
    // A read under way in another thread may still store its entry after this.
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

} // namespace zenkaru
