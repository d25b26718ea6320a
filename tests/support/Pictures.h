#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zenkaru::test {

enum class PictureKind { Jpeg, Png, Tiff };

using ExifTags = std::vector<std::pair<std::string, std::string>>;

// Writes a small picture of `kind` with `tags` ("Exif.Photo.DateTimeOriginal", "2024:05:03 10:11:12")
// in its EXIF, through exiv2: a blank JPEG or PNG of the library's own, or a raw-like TIFF of one
// directory. Throws when the library refuses.
void writePicture(const std::string& path, PictureKind kind, const ExifTags& tags);

// A JPEG shot at `taken`, written as EXIF writes it.
void writePhoto(const std::string& path, const std::string& taken);

} // namespace zenkaru::test
