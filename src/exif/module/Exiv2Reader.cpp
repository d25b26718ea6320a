// The exiv2 reader module: the one place that calls exiv2, loaded by the program on its first picture.
#include "exif/ExifReaderModule.h"

#include <cstring>
#include <exception>
#include <mutex>
#include <string>

// exiv2 0.27 hands its images out in std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace {

void initialiseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Damaged files are expected here; their reasons travel as a status, not to stderr.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
#ifdef EXV_ENABLE_BMFF
        // HEIF, AVIF and CR3 are read only when asked for.
        Exiv2::enableBMFF(true);
#endif
    });
}

void copyText(const std::string& text, char (&to)[64])
{
    const std::size_t size = text.size() < sizeof to - 1 ? text.size() : sizeof to - 1;
    std::memcpy(to, text.data(), size);
    to[size] = '\0';
}

int readDates(const char* path, ZenkaruExifDates& dates)
{
    Exiv2::Image::AutoPtr image;
    try {
        image = Exiv2::ImageFactory::open(path, false);
    } catch (const Exiv2::AnyError& e) {
        // Telling the kind apart, the library also stumbles over files of no kind it knows.
        return e.code() == Exiv2::kerDataSourceOpenFailed || e.code() == Exiv2::kerFailedToReadImageData
                   ? ZENKARU_EXIF_CANNOT_OPEN
                   : ZENKARU_EXIF_NOT_A_PICTURE;
    }
    if (image.get() == nullptr) {
        return ZENKARU_EXIF_NOT_A_PICTURE;
    }
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    const auto original = exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"));
    if (original != exif.end()) {
        copyText(original->toString(), dates.original);
    }
    const auto digitized = exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeDigitized"));
    if (digitized != exif.end()) {
        copyText(digitized->toString(), dates.digitized);
    }
    return ZENKARU_EXIF_READ;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int zenkaru_read_exif_dates_1(const char* path,
                                                                                ZenkaruExifDates* dates)
{
    dates->original[0] = '\0';
    dates->digitized[0] = '\0';
    try {
        initialiseLibrary();
        return readDates(path, *dates);
    } catch (...) {
        // The library's parsers also fail with the standard exceptions (bad_alloc, out_of_range).
        dates->original[0] = '\0';
        dates->digitized[0] = '\0';
        return ZENKARU_EXIF_DAMAGED;
    }
}

#pragma GCC diagnostic pop
