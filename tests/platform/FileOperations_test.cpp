/*
 * Runs the copy, move and delete functions on real files and checks both the error they give and
 * what is left on disk. The rule behind nearly all cases is that an existing target is never
 * replaced and a failed call leaves source and target folder as they were. The functions return
 * std::error_code, so EXPECT_FALSE on a call means success. Failures are provoked with file size
 * limits, a tiny tmpfs and folders without write permission, and moves are tried within one file
 * system and across two.
 */
#include "platform/FileOperations.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/FolderListing.h"
#include "support/Faults.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace zenkaru {
namespace {

using test::exists;
using test::FileSizeLimit;
using test::readFile;
using test::SmallTmpfs;
using test::statOf;
using test::TempFolder;
using test::writeFile;

// Repeats a to z. As 26 does not divide a block size such as 4096, the second block starts with
// 'o' and not 'a' (4096 % 26 = 14), so a block that is repeated or misplaced in a copy shows up.
std::string bytesOfSize(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>('a' + i % 26);
    }
    return bytes;
}

// One "/" is put between the two parts whatever they hold. A folder that already ends in "/" gives
// "//", which the system reads as one, and an empty folder gives a path in the root.
TEST(JoinPath, UsesTheFolderTextExactlyAsGiven)
{
    EXPECT_EQ(JoinPath("/data/photos", "a.jpg"), "/data/photos/a.jpg");
    EXPECT_EQ(JoinPath("/data/photos/", "a.jpg"), "/data/photos//a.jpg");
    EXPECT_EQ(JoinPath("", "a.jpg"), "/a.jpg");
    EXPECT_EQ(JoinPath("rel", "name with space"), "rel/name with space");
}

TEST(CopyFileNoReplace, CopiesBytesModificationTimeAndPermissionBits)
{
    struct Case
    {
        const char* name;
        std::size_t size;
        mode_t mode;
    };
    const Case cases[] = {
        {"empty", 0, 0644},
        {"small.txt", 1025, 0640},
        {"read-only", 300'000, 0444},
        {"script.sh", 4096, 0755},
    };
    // The copy a move makes is the same copy, only flushed to disk first.
    for (const auto copyFile : {&CopyFileNoReplace, &CopyFileForMove}) {
        // A new folder for each function, because the copies of the first one would be existing
        // targets for the second.
        TempFolder dir;
        for (const auto& c : cases) {
            const std::string from = dir / c.name;
            const std::string to = dir / (std::string(c.name) + ".copy");
            writeFile(from, bytesOfSize(c.size));
            ASSERT_EQ(::chmod(from.c_str(), c.mode), 0);
            // Comes after the bytes are written, since writing sets the time anew. The odd
            // nanoseconds reveal a copy that keeps whole seconds only.
            test::setModificationTime(from, 1'234'567'890, 123'456'789);

            ASSERT_FALSE(copyFile(from, to)) << c.name;

            EXPECT_EQ(readFile(to), bytesOfSize(c.size)) << c.name;
            const struct stat copy = statOf(to);
            // The mask removes the file type and keeps the permission bits, with set-user-ID,
            // set-group-ID and sticky among them.
            EXPECT_EQ(copy.st_mode & 07777, c.mode) << c.name;
            EXPECT_EQ(copy.st_mtim.tv_sec, 1'234'567'890) << c.name;
            EXPECT_EQ(copy.st_mtim.tv_nsec, 123'456'789) << c.name;
            EXPECT_EQ(readFile(from), bytesOfSize(c.size)) << c.name;
        }
    }
}

TEST(CopyFileNoReplace, NeverTouchesAnExistingTarget)
{
    TempFolder dir;
    writeFile(dir / "source", "new bytes");
    writeFile(dir / "target", "old bytes");
    // A time far in the past, so that any write to the target would change it visibly.
    test::setModificationTime(dir / "target", 1'000'000'000);
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
    const struct stat before = statOf(dir / "target");

    EXPECT_EQ(CopyFileNoReplace(dir / "source", dir / "target"), std::errc::file_exists);
    // Copying a file onto itself is refused like any other taken name, while a move onto its own
    // name succeeds.
    EXPECT_EQ(CopyFileNoReplace(dir / "source", dir / "source"), std::errc::file_exists);
    // A folder as the target is a taken name, not a place to copy into.
    EXPECT_EQ(CopyFileNoReplace(dir / "source", dir / "folder"), std::errc::file_exists);
    EXPECT_EQ(CopyFileForMove(dir / "source", dir / "target"), std::errc::file_exists);

    EXPECT_EQ(readFile(dir / "target"), "old bytes");
    const struct stat after = statOf(dir / "target");
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(readFile(dir / "source"), "new bytes");
}

TEST(CopyFileNoReplace, RefusesWhatIsNotAFileAndLeavesNoTarget)
{
    TempFolder dir;
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);

    EXPECT_EQ(CopyFileNoReplace(dir / "folder", dir / "folder.copy"), std::errc::is_a_directory);
    // Any error will do here. Opening a FIFO for reading in the ordinary way waits for a writer,
    // so a copy that did not refuse it could hang the test.
    EXPECT_TRUE(CopyFileNoReplace(dir / "fifo", dir / "fifo.copy"));
    EXPECT_EQ(CopyFileNoReplace(dir / "missing", dir / "missing.copy"), std::errc::no_such_file_or_directory);

    for (const char* name : {"folder.copy", "fifo.copy", "missing.copy"}) {
        EXPECT_FALSE(exists(dir / name)) << name;
    }
}

TEST(CopyFileNoReplace, IntoAFolderWithoutWritePermissionFailsAndCreatesNothing)
{
    TempFolder dir;
    writeFile(dir / "source", "bytes");
    ASSERT_EQ(::mkdir((dir / "locked").c_str(), 0555), 0);
    // Root may write into a folder of mode 0555, so the error can only be expected where
    // permission bits count; elsewhere the test is skipped. The files are set up before this.
    test::WithoutPermissionBypass guard;
    ZENKARU_SKIP_UNLESS_PERMISSIONS_APPLY(guard);

    EXPECT_EQ(CopyFileNoReplace(dir / "source", dir / "locked/source"), std::errc::permission_denied);
    EXPECT_FALSE(exists(dir / "locked/source"));
}

TEST(CopyFileNoReplace, AWriteFailingMidwayLeavesNoPartialFile)
{
    TempFolder dir;
    writeFile(dir / "big", bytesOfSize(1 << 20));
    std::error_code error;
    {
        // The source has 1,048,576 bytes and the limit is 65,536, so the write fails after part of
        // the data has gone out. The source is written before the limit is set, as it would not
        // fit either.
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.set());
        error = CopyFileNoReplace(dir / "big", dir / "big.copy");
    }
    EXPECT_EQ(error, std::errc::file_too_large);
    EXPECT_FALSE(exists(dir / "big.copy"));
    EXPECT_EQ(readFile(dir / "big"), bytesOfSize(1 << 20));
}

TEST(CopyFileNoReplace, AFullFileSystemLeavesNoPartialFile)
{
    TempFolder dir;
    SmallTmpfs small("64k");
    // Mounting needs a privilege that an ordinary account lacks, so its absence skips the test and
    // does not fail it.
    if (!small.mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here (needs CAP_SYS_ADMIN)";
    }
    writeFile(dir / "big", bytesOfSize(1 << 20));

    EXPECT_EQ(CopyFileNoReplace(dir / "big", small / "big"), std::errc::no_space_on_device);
    EXPECT_FALSE(exists(small / "big"));
}

TEST(MoveNoReplace, RenamesFilesAndFolders)
{
    TempFolder dir;
    writeFile(dir / "a.txt", "a");
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
    writeFile(dir / "folder/inside", "i");

    ASSERT_FALSE(MoveNoReplace(dir / "a.txt", dir / "b.txt"));
    ASSERT_FALSE(MoveNoReplace(dir / "folder", dir / "renamed"));

    EXPECT_FALSE(exists(dir / "a.txt"));
    EXPECT_EQ(readFile(dir / "b.txt"), "a");
    EXPECT_FALSE(exists(dir / "folder"));
    EXPECT_EQ(readFile(dir / "renamed/inside"), "i");
}

TEST(MoveNoReplace, NeverReplacesAnExistingName)
{
    using MoveFunction = std::error_code (*)(const std::string&, const std::string&);
    // Both ways of moving must behave alike. The second label describes what happens to files;
    // link() does not accept folders on Linux, yet the folder cases below have to hold for both
    // functions.
    const std::pair<const char*, MoveFunction> moves[] = {
        {"renameat2", &MoveNoReplace},
        {"link and unlink", &MoveNoReplaceWithoutFlag},
    };
    for (const auto& [label, move] : moves) {
        TempFolder dir;
        writeFile(dir / "a", "first");
        writeFile(dir / "b", "second");
        ASSERT_EQ(::mkdir((dir / "empty").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((dir / "other").c_str(), 0755), 0);

        EXPECT_EQ(move(dir / "a", dir / "b"), std::errc::file_exists) << label;
        // A plain rename() would silently replace an empty folder.
        EXPECT_EQ(move(dir / "other", dir / "empty"), std::errc::file_exists) << label;
        // A folder onto a file, and a file onto a folder: only failure is required, as the error
        // code may differ between the two ways.
        EXPECT_TRUE(move(dir / "other", dir / "a")) << label;
        EXPECT_TRUE(move(dir / "a", dir / "other")) << label;

        EXPECT_EQ(readFile(dir / "a"), "first") << label;
        EXPECT_EQ(readFile(dir / "b"), "second") << label;
        EXPECT_TRUE(exists(dir / "empty")) << label;
        EXPECT_TRUE(exists(dir / "other")) << label;

        // The same sources now move to free names, so the refusals above were due to the targets
        // and not to the sources.
        ASSERT_FALSE(move(dir / "a", dir / "c")) << label;
        EXPECT_FALSE(exists(dir / "a")) << label;
        EXPECT_EQ(readFile(dir / "c"), "first") << label;
        ASSERT_FALSE(move(dir / "other", dir / "moved")) << label;
        EXPECT_TRUE(exists(dir / "moved")) << label;
    }
}

TEST(MoveNoReplace, MissingSourceFails)
{
    TempFolder dir;
    EXPECT_EQ(MoveNoReplace(dir / "missing", dir / "x"), std::errc::no_such_file_or_directory);
    EXPECT_EQ(MoveNoReplaceWithoutFlag(dir / "missing", dir / "x"), std::errc::no_such_file_or_directory);
    EXPECT_FALSE(exists(dir / "x"));
}

TEST(MoveNoReplace, ANameThatIsNotUtf8OrHasOddCharactersIsListedAndMovedByteForByte)
{
    // File names are bytes, in which only "/" and NUL are ruled out. The last two are 255 bytes
    // long (251 + 4), the usual limit on Linux, so there is no room to add anything to them, even
    // for a moment.
    const std::string names[] = {
        "with space",
        " leading and trailing ",
        "new\nline",
        "\xff\xfe not utf-8 \x80",
        "\xe6\x97\xa5\xe6\x9c\xac.txt",
        "tab\there",
        std::string(255, 'x'),
        std::string(251, 'y') + ".txt",
    };
    TempFolder from;
    TempFolder to;
    for (const auto& name : names) {
        // Each file holds its own name, so a file that ended up under another's name is noticed
        // when it is read back.
        writeFile(from / name, name);
    }

    std::vector<std::string> listed;
    for (const auto& row : ListOldFolder(from.path(), "*", false)) {
        listed.push_back(row.Name);
    }
    EXPECT_THAT(listed, ::testing::UnorderedElementsAreArray(names));

    // The paths are built from the listed names, not from the table: a listing that altered a byte
    // would name a file that does not exist.
    for (const auto& name : listed) {
        ASSERT_FALSE(MoveNoReplace(JoinPath(from.path(), name), JoinPath(to.path(), name)));
    }
    for (const auto& name : names) {
        EXPECT_EQ(readFile(to / name), name);
        EXPECT_FALSE(exists(from / name));
    }
    EXPECT_TRUE(ListOldFolder(from.path(), "*", true).empty());
}

// A second file system: a tmpfs of our own if it can be mounted, else /dev/shm when it differs.
class AcrossFileSystems : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Our own tmpfs comes first. /dev/shm serves only if its device number differs from that
        // of the first folder, since a move within one device would be a plain rename. GTEST_SKIP
        // in SetUp also keeps the test body from running.
        if (m_tmpfs.mounted()) {
            m_other = m_tmpfs / "";
        } else if (exists("/dev/shm") && statOf("/dev/shm").st_dev != statOf(m_here.path()).st_dev &&
                   (m_shm = shmFolder())) {
            m_other = m_shm->path() + "/";
        } else {
            GTEST_SKIP() << "no second file system to move across";
        }
    }

    std::string here(const std::string& name) const { return m_here / name; }
    // Adds the name with no separator, so m_other has to end in "/".
    std::string there(const std::string& name) const { return m_other + name; }

private:
    // Turns the exception of a folder that can't be made into null, so that SetUp goes on to its
    // skip and the test does not fail.
    static std::unique_ptr<TempFolder> shmFolder()
    {
        try {
            return std::make_unique<TempFolder>("/dev/shm");
        } catch (const std::runtime_error&) {
            return nullptr;
        }
    }

    TempFolder m_here;
    SmallTmpfs m_tmpfs{"4m"};
    // Set only when /dev/shm is used; it owns the folder there until the fixture is destroyed.
    std::unique_ptr<TempFolder> m_shm;
    std::string m_other;
};

// A rename can't cross file systems, so the move has to write a new file. Mode and modification
// time are therefore checked as for a copy, down to the 5 nanoseconds.
TEST_F(AcrossFileSystems, AFileIsCopiedThenItsSourceDeleted)
{
    writeFile(here("photo.jpg"), bytesOfSize(200'000));
    ASSERT_EQ(::chmod(here("photo.jpg").c_str(), 0640), 0);
    test::setModificationTime(here("photo.jpg"), 1'500'000'000, 5);

    ASSERT_FALSE(MoveNoReplace(here("photo.jpg"), there("moved.jpg")));

    EXPECT_FALSE(exists(here("photo.jpg")));
    EXPECT_EQ(readFile(there("moved.jpg")), bytesOfSize(200'000));
    const struct stat moved = statOf(there("moved.jpg"));
    EXPECT_EQ(moved.st_mode & 07777, 0640u);
    EXPECT_EQ(moved.st_mtim.tv_sec, 1'500'000'000);
    EXPECT_EQ(moved.st_mtim.tv_nsec, 5);
}

TEST_F(AcrossFileSystems, ASymbolicLinkStaysALink)
{
    // The link leads nowhere, so a move that followed it would find no file.
    ASSERT_EQ(::symlink("some/target", here("link").c_str()), 0);

    ASSERT_FALSE(MoveNoReplace(here("link"), there("link")));

    EXPECT_FALSE(exists(here("link")));
    ASSERT_TRUE(S_ISLNK(statOf(there("link")).st_mode));
    char target[64] = {};
    // readlink() adds no terminating zero. The array is zeroed and its last byte held back, so the
    // 11 bytes of "some/target" can be compared as a string.
    EXPECT_EQ(::readlink(there("link").c_str(), target, sizeof target - 1), 11);
    EXPECT_STREQ(target, "some/target");
}

TEST_F(AcrossFileSystems, AnExistingTargetOrAFolderIsNotMoved)
{
    writeFile(here("a"), "mine");
    writeFile(there("a"), "theirs");
    ASSERT_EQ(::mkdir(here("folder").c_str(), 0755), 0);
    writeFile(here("folder/inside"), "i");

    EXPECT_EQ(MoveNoReplace(here("a"), there("a")), std::errc::file_exists);
    // Folders are not copied across. The caller gets the cross-device error, and nothing is
    // created on the other side.
    EXPECT_EQ(MoveNoReplace(here("folder"), there("folder")), std::errc::cross_device_link);

    EXPECT_EQ(readFile(here("a")), "mine");
    EXPECT_EQ(readFile(there("a")), "theirs");
    EXPECT_EQ(readFile(here("folder/inside")), "i");
    EXPECT_FALSE(exists(there("folder")));
}

TEST_F(AcrossFileSystems, ASourceThatCannotBeDeletedKeepsTheMoveFromHappening)
{
    ASSERT_EQ(::mkdir(here("locked").c_str(), 0755), 0);
    writeFile(here("locked/a"), "bytes");
    // The file can still be read but not removed from its folder, so a copy could succeed where
    // the delete fails. The move must then fail as a whole and leave no second file at the target.
    ASSERT_EQ(::chmod(here("locked").c_str(), 0555), 0);
    test::WithoutPermissionBypass guard;
    ZENKARU_SKIP_UNLESS_PERMISSIONS_APPLY(guard);

    EXPECT_EQ(MoveNoReplace(here("locked/a"), there("a")), std::errc::permission_denied);

    EXPECT_EQ(readFile(here("locked/a")), "bytes");
    EXPECT_FALSE(exists(there("a")));
}

// On the system the program comes from, a move onto the same name succeeds: the run of "変換しない"
// with new times relies on it.
TEST(MoveNoReplace, OntoItsOwnNameSucceedsAndChangesNothing)
{
    TempFolder dir;
    writeFile(dir / "a", "A");
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
    const struct stat before = statOf(dir / "a");

    // renameat2() with RENAME_NOREPLACE reports an existing name even if it is the source itself,
    // so this success takes more than passing on its result.
    EXPECT_FALSE(MoveNoReplace(dir / "a", dir / "a"));
    EXPECT_FALSE(MoveNoReplace(dir / "folder", dir / "folder"));
    // The same folder, however its path is written.
    EXPECT_FALSE(MoveNoReplace(dir / "a", dir.path() + "/./a"));
    EXPECT_FALSE(MoveNoReplaceWithoutFlag(dir / "a", dir / "a"));
    // Equal paths alone are not enough for success: the entry has to exist.
    EXPECT_EQ(MoveNoReplace(dir / "missing", dir / "missing"), std::errc::no_such_file_or_directory);

    EXPECT_EQ(readFile(dir / "a"), "A");
    // The same inode number shows that the file was not copied and deleted on the way.
    EXPECT_EQ(statOf(dir / "a").st_ino, before.st_ino);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a", "folder"}));
}

TEST(CopyFileNoReplace, ALinkIsCopiedAsALink)
{
    TempFolder dir;
    writeFile(dir / "target", "T");
    ASSERT_EQ(::symlink("target", (dir / "link").c_str()), 0);
    // Nothing can be opened through this link, so it can only be copied by reading the link
    // itself.
    ASSERT_EQ(::symlink("nowhere", (dir / "dangling").c_str()), 0);

    ASSERT_FALSE(CopyFileNoReplace(dir / "link", dir / "link2"));
    ASSERT_FALSE(CopyFileNoReplace(dir / "dangling", dir / "dangling2"));
    EXPECT_EQ(CopyFileNoReplace(dir / "link", dir / "target"), std::errc::file_exists);

    const test::FolderSnapshot files = test::snapshot(dir.path());
    // The snapshot gives a link as a marker followed by the path it holds. That path must be the
    // same relative text, not one resolved to a full path.
    EXPECT_EQ(files.at("link2"), std::string(test::kLinkContent) + "target");
    EXPECT_EQ(files.at("dangling2"), std::string(test::kLinkContent) + "nowhere");
    EXPECT_EQ(readFile(dir / "target"), "T");
}

// The bytes go to a file with no name until they are complete: no other entry ever shows up in
// the folder, whether the copy succeeds or fails.
TEST(CopyFileNoReplace, LeavesNoTemporaryNameBehind)
{
    // Separate folders, so that the listing of the second shows nothing but what the copies put
    // there.
    TempFolder from;
    TempFolder to;
    writeFile(from / "big", bytesOfSize(1 << 20));
    ASSERT_FALSE(CopyFileNoReplace(from / "big", to / "copy"));
    {
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.set());
        EXPECT_EQ(CopyFileNoReplace(from / "big", to / "failed"), std::errc::file_too_large);
    }
    EXPECT_EQ(to.names(), std::vector<std::string>{"copy"});
}

TEST(DeleteFileEntry, DeletesFilesButNotFolders)
{
    TempFolder dir;
    writeFile(dir / "file", "x");
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);

    EXPECT_FALSE(DeleteFileEntry(dir / "file"));
    EXPECT_FALSE(exists(dir / "file"));
    // The folder is empty, so it is refused for being a folder and not for what it holds.
    EXPECT_EQ(DeleteFileEntry(dir / "folder"), std::errc::is_a_directory);
    EXPECT_TRUE(exists(dir / "folder"));
    EXPECT_EQ(DeleteFileEntry(dir / "missing"), std::errc::no_such_file_or_directory);
}

} // namespace
} // namespace zenkaru
