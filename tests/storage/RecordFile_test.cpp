/*
 * Checks the error codes and byte counts that come back from reading a record into a fixed buffer
 * and from writing one to disk. The cases share one temporary folder, and the closing check lists
 * all of it.
 */
#include "storage/RecordFile.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "support/Files.h"
#include "support/TempFolder.h"

namespace zenkaru {
namespace {

using test::TempFolder;

// The reasons that the settings files' bool functions drop.
TEST(RecordFile, KeepsTheReasonAReadOrWriteFailed)
{
    TempFolder dir;
    test::writeFile(dir / "empty", "");
    test::writeFile(dir / "short", "ab");
    std::array<std::uint8_t, 4> record{};
    // The 99 disappears only if the call stores a count itself, even when it fails.
    std::size_t read = 99;
    EXPECT_EQ(ReadRecordFile(dir / "missing", record, read), std::errc::no_such_file_or_directory);
    EXPECT_EQ(read, 0u);
    EXPECT_FALSE(ReadRecordFile(dir / "empty", record, read));
    EXPECT_EQ(read, 0u);
    // Two bytes for a four-byte record are no error: only the count tells of the shortfall.
    EXPECT_FALSE(ReadRecordFile(dir / "short", record, read));
    EXPECT_EQ(read, 2u);

    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    EXPECT_FALSE(WriteRecordFile(dir / "new", bytes));
    EXPECT_EQ(test::readFileBytes(dir / "new"), bytes);
    EXPECT_EQ(WriteRecordFile(dir / "missing/new", bytes), std::errc::no_such_file_or_directory);
    std::filesystem::create_directory(dir / "taken");
    EXPECT_EQ(WriteRecordFile(dir / "taken", bytes), std::errc::is_a_directory);
    // The exact list also shows that the failed writes left nothing behind.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"empty", "new", "short", "taken"}));
}

} // namespace
} // namespace zenkaru
