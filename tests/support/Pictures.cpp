/*
 * Makes small image files and has exiv2 put the given tags into their EXIF. For JPEG and PNG the
 * library creates the blank picture itself, while a TIFF starts from bytes written here and is
 * then opened like an existing file. Both ways end in the same tag loop and writeMetadata(), which
 * saves the tags.
 */
#include "support/Pictures.h"

#include <fstream>

// exiv2 0.27 hands its images out in std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace zenkaru::test {
namespace {

// A little-endian header and one directory holding only the image width.
std::string smallTiff()
{
    const unsigned char bytes[] = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x00, 0x01, 3,
                                   0,   1,   0,  0, 0, 1, 0, 0, 0, 0, 0,    0,    0};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

} // namespace

void writePicture(const std::string& path, PictureKind kind, const ExifTags& tags)
{
    Exiv2::Image::AutoPtr image;
    if (kind == PictureKind::Tiff) {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before exiv2 opens it.
        std::ofstream(path, std::ios::binary) << smallTiff();
        image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
    } else {
        image = Exiv2::ImageFactory::create(kind == PictureKind::Jpeg ? Exiv2::ImageType::jpeg : Exiv2::ImageType::png,
                                            path);
    }
    for (const auto& [key, value] : tags) {
        image->exifData()[key] = value;
    }
    image->writeMetadata();
}

void writePhoto(const std::string& path, const std::string& taken)
{
    writePicture(path, PictureKind::Jpeg, {{"Exif.Photo.DateTimeOriginal", taken}});
}

} // namespace zenkaru::test

#pragma GCC diagnostic pop
