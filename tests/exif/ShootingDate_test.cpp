/*
 * Checks the way from the text of an Exif date to the dates of a whole file list.
 * ParseExifDateTime judges the text, ReadShootingDate finds it in a picture or says why there is
 * none, ShootingDateCache saves repeated reads, and ReadTargetDates fills one result for each row.
 * The pictures are written into a temporary folder by each test, so the expected dates are known
 * exactly.
 */
#include "exif/ShootingDate.h"

#include <array>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "exif/FileDates.h"
#include "platform/FileTimes.h"
#include "support/Faults.h"
#include "support/Pictures.h"
#include "support/Rows.h"
#include "support/TempFolder.h"

namespace zenkaru {
namespace {

using test::PictureKind;
using test::writePicture;

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the caller reads it.
void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ParseExifDateTime, TakesRealDatesOnly)
{
    struct Case
    {
        const char* text;
        std::optional<DateTime> expected;
    };
    // Dashes and a "T" are accepted as separators, and the offset "+09:00" shifts nothing: the
    // clock time is taken as written. A date without a time is refused.
    const std::array cases = {
        Case{"2024:05:03 10:11:12", EncodeDateTime(2024, 5, 3, 10, 11, 12)},
        Case{"2024-05-03T10:11:12+09:00", EncodeDateTime(2024, 5, 3, 10, 11, 12)},
        Case{"2024:05:03 10:11:12\0", EncodeDateTime(2024, 5, 3, 10, 11, 12)},
        Case{"0000:00:00 00:00:00", std::nullopt},
        Case{"    :  :     :  :  ", std::nullopt},
        Case{"2024:02:30 10:11:12", std::nullopt},
        Case{"2024:05:03", std::nullopt},
        Case{"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseExifDateTime(c.text), c.expected) << c.text;
    }
}

TEST(ReadShootingDate, PicturesOfEachKindAndFaults)
{
    test::TempFolder folder;
    struct Case
    {
        const char* name;
        std::optional<DateTime> expected;
        ShootingDateError error;
    };
    const DateTime original = *EncodeDateTime(2024, 5, 3, 10, 11, 12);
    const DateTime digitized = *EncodeDateTime(2023, 1, 2, 3, 4, 5);
    // Both dates are present and the digitized one is earlier, so the result shows that the
    // original date is preferred, not the oldest.
    writePicture(folder / "original.jpg", PictureKind::Jpeg,
                 {{"Exif.Photo.DateTimeOriginal", "2024:05:03 10:11:12"},
                  {"Exif.Photo.DateTimeDigitized", "2023:01:02 03:04:05"}});
    // An all-zero original date counts as none, so the digitized date is used instead.
    writePicture(folder / "digitized.jpg", PictureKind::Jpeg,
                 {{"Exif.Photo.DateTimeOriginal", "0000:00:00 00:00:00"},
                  {"Exif.Photo.DateTimeDigitized", "2023:01:02 03:04:05"}});
    writePicture(folder / "nodate.jpg", PictureKind::Jpeg, {{"Exif.Image.Make", "Zenkaru"}});
    writePicture(folder / "plain.png", PictureKind::Png, {});
    writePicture(folder / "withexif.png", PictureKind::Png, {{"Exif.Photo.DateTimeOriginal", "2024:05:03 10:11:12"}});
    writePicture(folder / "raw.tif", PictureKind::Tiff, {{"Exif.Photo.DateTimeOriginal", "2024:05:03 10:11:12"}});
    writeBytes(folder / "notes.txt", "not a picture\n");
    // A JPEG whose EXIF segment claims more than the file holds.
    std::string damaged = "\xFF\xD8\xFF\xE1\x7F\xFF"
                          "Exif\0\0II*\0\x08\0\0\0\xFF\xFF";
    // The segment length 0x7FFF claims 32767 bytes, but the whole file is only 40 bytes long.
    damaged.resize(40, '\x01');
    writeBytes(folder / "damaged.jpg", damaged);

    // A picture with Exif data but no date and one written without any both give NoDate. No file
    // is written for missing.jpg, which makes opening it fail.
    const std::array cases = {
        Case{"original.jpg", original, ShootingDateError::None},
        Case{"digitized.jpg", digitized, ShootingDateError::None},
        Case{"nodate.jpg", std::nullopt, ShootingDateError::NoDate},
        Case{"plain.png", std::nullopt, ShootingDateError::NoDate},
        Case{"withexif.png", original, ShootingDateError::None},
        Case{"raw.tif", original, ShootingDateError::None},
        Case{"notes.txt", std::nullopt, ShootingDateError::NotAPicture},
        Case{"damaged.jpg", std::nullopt, ShootingDateError::Damaged},
        Case{"missing.jpg", std::nullopt, ShootingDateError::CannotOpen},
    };
    for (const Case& c : cases) {
        // Starts as None, so in the failing cases the error must have been set by the call itself.
        ShootingDateError error = ShootingDateError::None;
        EXPECT_EQ(ReadShootingDate(folder / c.name, error), c.expected) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST(ShootingDateCache, ReadsAgainOnlyWhenSizeOrTimeChanged)
{
    test::TempFolder folder;
    const std::string path = folder / "a.jpg";
    writePicture(path, PictureKind::Jpeg, {{"Exif.Photo.DateTimeOriginal", "2024:05:03 10:11:12"}});
    ShootingDateCache cache;
    ShootingDateError error;
    // The caller passes size and time in, and the cache does not compare them with the file. That
    // lets the test use made-up numbers and change the picture behind them.
    EXPECT_TRUE(cache.read(path, 1, 10, 0, error));
    // The file changes under the same size and time: the cache still answers from what it read.
    writePicture(path, PictureKind::Jpeg, {{"Exif.Photo.DateTimeOriginal", "2020:01:01 00:00:00"}});
    EXPECT_EQ(cache.read(path, 1, 10, 0, error), EncodeDateTime(2024, 5, 3, 10, 11, 12));
    // Changing only the last number from 0 to 1 is enough to have the file read again.
    EXPECT_EQ(cache.read(path, 1, 10, 1, error), EncodeDateTime(2020, 1, 1));
    // The new reading replaced the old one; a path does not gather an entry for each time it had.
    EXPECT_EQ(cache.size(), 1u);
    // A file that could not be opened is not kept: it may be readable later.
    EXPECT_FALSE(cache.read(folder / "later.jpg", 1, 10, 0, error));
    EXPECT_EQ(error, ShootingDateError::CannotOpen);
    EXPECT_EQ(cache.size(), 1u);
}

// A photo without read permission gives no date and is not kept; given back, it is read.
TEST(ShootingDateCache, UnreadablePhotoIsReadOnceItCanBe)
{
    test::TempFolder folder;
    const std::string path = folder / "a.jpg";
    writePicture(path, PictureKind::Jpeg, {{"Exif.Photo.DateTimeOriginal", "2024:05:03 10:11:12"}});
    ShootingDateCache cache;
    ShootingDateError error = ShootingDateError::None;
    {
        // A privileged process can read a file whatever its mode, so removing the permissions
        // proves something only while that bypass is off.
        test::WithoutPermissionBypass guard;
        ZENKARU_SKIP_UNLESS_PERMISSIONS_APPLY(guard);
        ASSERT_EQ(::chmod(path.c_str(), 0), 0);
        EXPECT_FALSE(cache.read(path, 1, 10, 0, error));
        EXPECT_EQ(error, ShootingDateError::CannotOpen);
        EXPECT_EQ(cache.size(), 0u);
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    }
    // Size and time are the same as in the failed read, so a remembered failure would be returned
    // here instead of the date.
    EXPECT_EQ(cache.read(path, 1, 10, 0, error), EncodeDateTime(2024, 5, 3, 10, 11, 12));
    // The variable still held CannotOpen, so a successful read has to reset it.
    EXPECT_EQ(error, ShootingDateError::None);
}

TEST(ReadTargetDates, FallsBackToTheModificationTime)
{
    test::TempFolder folder;
    writePicture(folder / "a.jpg", PictureKind::Jpeg, {{"Exif.Photo.DateTimeOriginal", "2024:05:03 10:11:12"}});
    writeBytes(folder / "b.txt", "text\n");
    // The empty entry in the middle checks that results stay in step with the targets: it gets
    // default dates, and b.txt is still found at index 2.
    const std::vector<FileEntry> targets = {test::fileRow("a.jpg"), {}, test::fileRow("b.txt")};
    ShootingDateCache cache;
    const std::vector<RowDates> dates = ReadTargetDates(folder.path(), targets, true, cache);
    ASSERT_EQ(dates.size(), 3u);
    EXPECT_TRUE(dates[0].takenRead);
    EXPECT_EQ(dates[0].taken, *EncodeDateTime(2024, 5, 3, 10, 11, 12));
    EXPECT_EQ(dates[1], RowDates{});
    EXPECT_FALSE(dates[2].takenRead);
    // The modification time stands in for the missing shooting date, and only takenRead tells the
    // two apart.
    EXPECT_EQ(dates[2].taken, dates[2].modified);
    struct stat status
    {
    };
    ASSERT_EQ(::stat((folder / "b.txt").c_str(), &status), 0);
    // The expected time is worked out from stat, nanoseconds included, and converted to local time
    // because the row dates are local.
    EXPECT_EQ(dates[2].modified, FileTimeToLocalDateTime(FileTimeFromUnixTime(
                                     status.st_mtim.tv_sec, static_cast<std::uint32_t>(status.st_mtim.tv_nsec))));
    // Unasked, the shooting date is not read.
    EXPECT_FALSE(ReadTargetDates(folder.path(), targets, false, cache)[0].takenRead);
}

} // namespace
} // namespace zenkaru
