/*
 * Checks three ways of getting at a file's content: its first bytes into a fixed buffer, the whole
 * of it into a string, and an open descriptor. Each test sets up real files, folders and pipes in
 * a temporary folder and expects a distinct error code for each kind of obstacle. Output arguments
 * start with values that no correct call would leave there, which shows whether the call really
 * set them.
 */
#include "platform/WholeFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/Faults.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace zenkaru {
namespace {

using test::TempFolder;
using test::writeFile;

TEST(ReadFileStart, TellsAFileThatCannotBeReadFromAnEmptyOrShortOne)
{
    TempFolder dir;
    writeFile(dir / "empty", "");
    writeFile(dir / "short", "abc");
    writeFile(dir / "long", "abcdefgh");
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);

    struct Case
    {
        const char* name;
        std::errc error; // std::errc{} for none
        std::size_t read;
        std::string start;
    };
    // The buffer takes five bytes, so the eight of "long" are cut to "abcde", while "short" gives
    // three and no error.
    const Case cases[] = {
        {"missing", std::errc::no_such_file_or_directory, 0, ""},
        {"folder", std::errc::is_a_directory, 0, ""},
        {"empty", std::errc{}, 0, ""},
        {"short", std::errc{}, 3, "abc"},
        {"long", std::errc{}, 5, "abcde"},
    };
    for (const Case& c : cases) {
        std::array<std::uint8_t, 5> buffer{};
        // 99 can only stay if the call leaves the count alone; on failure it must become 0.
        std::size_t read = 99;
        const std::error_code error = ReadFileStart(dir / c.name, buffer, read);
        if (c.error == std::errc{}) {
            EXPECT_FALSE(error) << c.name << ": " << error.message();
        } else {
            EXPECT_EQ(error, c.error) << c.name;
        }
        EXPECT_EQ(read, c.read) << c.name;
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(read)), c.start) << c.name;
    }
}

TEST(ReadFileStart, AFileWithoutReadPermissionGivesTheReason)
{
    TempFolder dir;
    writeFile(dir / "locked", "abc");
    ASSERT_EQ(::chmod((dir / "locked").c_str(), 0200), 0);
    // Declared after the folder, so it is destroyed first and the capabilities are back before the
    // folder is removed.
    const test::WithoutPermissionBypass guard;
    ZENKARU_SKIP_UNLESS_PERMISSIONS_APPLY(guard);

    std::array<std::uint8_t, 5> buffer{};
    std::size_t read = 99;
    EXPECT_EQ(ReadFileStart(dir / "locked", buffer, read), std::errc::permission_denied);
    EXPECT_EQ(read, 0u);
}

TEST(ReadRegularFile, ReadsEveryByteOrGivesTheReason)
{
    TempFolder dir;
    std::string big(200'000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) {
        // Since 7 and 256 share no factor, the pattern runs through all 256 byte values, zero
        // included, before it repeats. For example, i = 37 gives 259, stored as 3. Lost bytes or
        // text handling that stops at a zero would show.
        big[i] = static_cast<char>(i * 7);
    }
    writeFile(dir / "big", big);
    writeFile(dir / "empty", "");
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);

    std::string text;
    EXPECT_FALSE(ReadRegularFile(dir / "big", text));
    EXPECT_EQ(text, big);
    // An empty file is read without error and leaves the text that was already in the string.
    text = "kept";
    EXPECT_FALSE(ReadRegularFile(dir / "empty", text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(ReadRegularFile(dir / "missing", text), std::errc::no_such_file_or_directory);
    EXPECT_EQ(ReadRegularFile(dir / "folder", text), std::errc::is_a_directory);
    EXPECT_EQ(ReadRegularFile(dir / "fifo", text), std::errc::operation_not_supported);
}

TEST(OpenRegularFileForReading, RefusesWhatIsNoFileWithoutWaiting)
{
    TempFolder dir;
    writeFile(dir / "picture.jpg", "abc");
    ASSERT_EQ(::mkdir((dir / "folder.jpg").c_str(), 0755), 0);
    // No writer ever opens it: opening it for reading the plain way would wait for ever.
    ASSERT_EQ(::mkfifo((dir / "fifo.jpg").c_str(), 0644), 0);

    struct Case
    {
        const char* name;
        std::errc error; // std::errc{} for none
    };
    // Every name ends in .jpg, so the outcome must depend on what the entry is and not on its
    // name.
    const Case cases[] = {
        {"picture.jpg", std::errc{}},
        {"missing.jpg", std::errc::no_such_file_or_directory},
        {"folder.jpg", std::errc::is_a_directory},
        {"fifo.jpg", std::errc::operation_not_supported},
    };
    for (const Case& c : cases) {
        // -2 differs from the -1 that a failed call must store, so a descriptor left unset is
        // noticed.
        int fd = -2;
        const std::error_code error = OpenRegularFileForReading(dir / c.name, fd);
        if (c.error != std::errc{}) {
            EXPECT_EQ(error, c.error) << c.name;
            EXPECT_EQ(fd, -1) << c.name;
            continue;
        }
        ASSERT_FALSE(error) << c.name << ": " << error.message();
        // One byte more than the file holds: the read must stop at 3, and the last zero then ends
        // the string.
        char bytes[4] = {};
        EXPECT_EQ(::read(fd, bytes, sizeof bytes), 3);
        EXPECT_EQ(std::string(bytes), "abc");
        ::close(fd);
    }
}

} // namespace
} // namespace zenkaru
