/*
 * Exercises a file that is only ever extended in whole pieces: how it may be created, what a
 * failed append leaves, and how a file cut off in mid-line is taken up again. The calls give an
 * error code that is false on success, so ASSERT_FALSE on a call demands that it worked. A file is
 * opened by create or openToExtend, then appended to, then closed.
 */
#include "platform/AppendFile.h"

#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/Faults.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace zenkaru {
namespace {

using test::readFile;
using test::TempFolder;

TEST(AppendFile, CreatesOnlyWhereItMay)
{
    TempFolder dir;
    test::writeFile(dir / "old", "old bytes");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    // The link leads to "old", so following it would empty that file; the check of its bytes after
    // the loop would show this.
    ASSERT_EQ(::symlink("old", (dir / "link").c_str()), 0);
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
    struct Case
    {
        const char* name;
        AppendFile::Create how;
        std::errc expected;
    };
    const Case refused[] = {
        {"old", AppendFile::Create::NewOnly, std::errc::file_exists},
        {"fifo", AppendFile::Create::NewOnly, std::errc::file_exists},
        // A FIFO is refused at once as no regular file, never waited on.
        {"fifo", AppendFile::Create::ReplaceExisting, std::errc::operation_not_supported},
        {"link", AppendFile::Create::ReplaceExisting, std::errc::too_many_symbolic_link_levels},
        {"folder", AppendFile::Create::ReplaceExisting, std::errc::is_a_directory},
        {"missing/x", AppendFile::Create::NewOnly, std::errc::no_such_file_or_directory},
    };
    for (const Case& c : refused) {
        AppendFile file;
        EXPECT_EQ(file.create(dir / c.name, c.how), c.expected) << c.name;
        EXPECT_FALSE(file.isOpen()) << c.name;
    }
    EXPECT_EQ(readFile(dir / "old"), "old bytes");

    AppendFile replaced;
    // The new text is shorter than the old, so a file that was not emptied first would read "new
    // bytes".
    ASSERT_FALSE(replaced.create(dir / "old", AppendFile::Create::ReplaceExisting));
    ASSERT_FALSE(replaced.append("new"));
    ASSERT_FALSE(replaced.close());
    EXPECT_EQ(readFile(dir / "old"), "new");
}

// A piece the disk can't take is cut off again, so the file holds only whole pieces.
TEST(AppendFile, AFailedPieceLeavesOnlyWholeOnes)
{
    TempFolder dir;
    AppendFile file;
    ASSERT_FALSE(file.create(dir / "journal", AppendFile::Create::NewOnly));
    const std::string piece(300, 'x');
    std::error_code error;
    int whole = 0;
    {
        const test::FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.set());
        // Each append is 301 bytes: three end at 903, and the fourth would end at 1204, past the
        // limit of 1000. Up to 97 bytes of it can reach the file before the error.
        while (!(error = file.append(piece + "\n"))) {
            ++whole;
        }
    }
    EXPECT_EQ(error, std::errc::file_too_large);
    EXPECT_EQ(whole, 3);
    EXPECT_EQ(file.size(), 3 * piece.size() + 3);
    ASSERT_FALSE(file.append("end\n")) << "the file goes on from its last whole piece";
    ASSERT_FALSE(file.close());
    EXPECT_EQ(readFile(dir / "journal"), piece + "\n" + piece + "\n" + piece + "\nend\n");
}

TEST(AppendFile, DropsTheLineAWriterStoppedIn)
{
    TempFolder dir;
    struct Case
    {
        std::string before;
        std::string after;
    };
    // All that follows the last "\n" goes, which is the whole text if there is none. The 5000-byte
    // tail is longer than a 4096-byte block, so looking for the line end in one such block from
    // the end would not find it.
    const Case cases[] = {
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\r\nhalf a li", "a\r\n"},
        {"no line end", ""},
        {"", ""},
        {std::string(9000, 'y') + "\n" + std::string(5000, 'z'), std::string(9000, 'y') + "\n"},
    };
    for (const Case& c : cases) {
        test::writeFile(dir / "j", c.before);
        AppendFile file;
        ASSERT_FALSE(file.openToExtend(dir / "j"));
        ASSERT_FALSE(file.dropPartialLine());
        // Shows that writing goes on at the cut, not at the old end of the file.
        ASSERT_FALSE(file.append("#"));
        ASSERT_FALSE(file.close());
        EXPECT_EQ(readFile(dir / "j"), c.after + "#") << c.before.substr(0, 20);
    }
}

} // namespace
} // namespace zenkaru
