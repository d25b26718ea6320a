#include "exif/ShootingDate.h"

#include <array>
#include <exception>

// exiv2 0.27 hands its images out in std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace zenkaru {
namespace {

void initialiseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Damaged files are expected here; their reasons travel as ShootingDateError, not to stderr.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
#ifdef EXV_ENABLE_BMFF
        // HEIF, AVIF and CR3 are read only when asked for.
        Exiv2::enableBMFF(true);
#endif
    });
}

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
    if (!readDigits(text, 0, 4, f.year) || !isDateMark(4) || !readDigits(text, 5, 2, f.month) || !isDateMark(7) ||
        !readDigits(text, 8, 2, f.day) || text.size() < 19 || (text[10] != ' ' && text[10] != 'T') ||
        !readDigits(text, 11, 2, f.hour) || text[13] != ':' || !readDigits(text, 14, 2, f.minute) || text[16] != ':' ||
        !readDigits(text, 17, 2, f.second)) {
        return std::nullopt;
    }
    return EncodeDateTime(f);
}

std::optional<DateTime> ReadShootingDate(const std::string& path, ShootingDateError& error)
{
    initialiseLibrary();
    error = ShootingDateError::None;
    try {
        Exiv2::Image::AutoPtr image;
        try {
            image = Exiv2::ImageFactory::open(path, false);
        } catch (const Exiv2::AnyError& e) {
            // Telling the kind apart, the library also stumbles over files of no kind it knows.
            error = e.code() == Exiv2::kerDataSourceOpenFailed || e.code() == Exiv2::kerFailedToReadImageData
                        ? ShootingDateError::CannotOpen
                        : ShootingDateError::NotAPicture;
            return std::nullopt;
        }
        if (image.get() == nullptr) {
            error = ShootingDateError::NotAPicture;
            return std::nullopt;
        }
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        static const std::array<const char*, 2> keys = {"Exif.Photo.DateTimeOriginal", "Exif.Photo.DateTimeDigitized"};
        for (const char* key : keys) {
            const auto found = exif.findKey(Exiv2::ExifKey(key));
            if (found != exif.end()) {
                if (const std::optional<DateTime> taken = ParseExifDateTime(found->toString())) {
                    return taken;
                }
            }
        }
        error = ShootingDateError::NoDate;
    } catch (const Exiv2::AnyError&) {
        error = ShootingDateError::Damaged;
    } catch (const std::exception&) {
        // The library's parsers also fail with the standard exceptions (bad_alloc, out_of_range).
        error = ShootingDateError::Damaged;
    } catch (...) {
        error = ShootingDateError::Damaged;
    }
    return std::nullopt;
}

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
            error = found->second.error;
            return found->second.taken;
        }
    }
    // Read outside the lock, so that threads read different files at once.
    Entry entry{size, modifiedSeconds, modifiedNanoseconds, ReadShootingDate(path, error), error};
    // A file that could not be opened may be readable next time (permissions given back).
    if (error != ShootingDateError::CannotOpen) {
        std::lock_guard lock(m_mutex);
        m_entries.insert_or_assign(path, entry);
    }
    return entry.taken;
}

std::size_t ShootingDateCache::size() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

void ShootingDateCache::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

} // namespace zenkaru

#pragma GCC diagnostic pop
