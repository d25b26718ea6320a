#pragma once

// What the exiv2 reader module (module/Exiv2Reader.cpp) and the program share. The module is opened
// only when a picture is read, so that every other command goes without exiv2 and its libraries.
// A changed layout gets a new function name, so an old module beside a new program is never called.

#include <cstddef>

extern "C" {

enum ZenkaruExifStatus {
    ZENKARU_EXIF_READ = 0,          // headers read; the texts hold what the keys held, or are empty
    ZENKARU_EXIF_CANNOT_OPEN = 1,   // the file could not be opened or read
    ZENKARU_EXIF_NOT_A_PICTURE = 2, // no format the library knows
    ZENKARU_EXIF_DAMAGED = 3,       // a known format whose headers could not be read
};

// Texts of Exif.Photo.DateTimeOriginal and Exif.Photo.DateTimeDigitized, cut to fit, with a NUL.
struct ZenkaruExifDates
{
    char original[64];
    char digitized[64];
};

// Never throws.
using ZenkaruReadExifDates = int (*)(const char* path, ZenkaruExifDates* dates);
#define ZENKARU_READ_EXIF_DATES "zenkaru_read_exif_dates_1"
}
