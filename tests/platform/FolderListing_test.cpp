/*
 * Checks how a folder becomes rows: which entries are listed, what each row's texts say, and which
 * error comes back when listing fails. Each test builds a real folder of files, folders and links,
 * lists it, and compares the rows with what stat, statx, readdir or the C library's time functions
 * report, so the listing is not measured by its own code. Two ways of listing are held against
 * each other: the whole listing, and the names-only one whose regular files are completed later by
 * ReadTargetRow. Tests that expect fixed time texts set the zone before they format anything.
 */
#include "platform/FolderListing.h"

#include <algorithm>
#include <iterator>
#include <ctime>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <string>
#include <tuple>
#include <vector>

#include <dirent.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/FileAttributes.h"
#include "platform/FileTimes.h"
#include "support/Faults.h"
#include "support/Files.h"
#include "support/ScopedTimeZone.h"
#include "support/TempFolder.h"

namespace zenkaru {
namespace {

using test::TempFolder;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

void makeFile(const std::string& path, off_t size)
{
    // O_EXCL makes a name used twice in one folder fail here instead of quietly resizing the
    // earlier file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    // Sparse, so that a file above 4 GiB costs nothing.
    ASSERT_EQ(::ftruncate(fd, size), 0) << path;
    ::close(fd);
}

void makeFolder(const std::string& path, mode_t mode = 0755)
{
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
    // The mode given to mkdir is reduced by the process's umask; chmod sets it exactly, which the
    // tests on locked folders rely on.
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// A folder's reading order is not defined, so tests that care about which rows appear compare
// sorted names. The order is by byte, capitals before small letters, and the binary searches and
// set operations below depend on it.
std::vector<std::string> sortedNames(const std::vector<FileEntry>& rows)
{
    std::vector<std::string> names;
    for (const auto& row : rows) {
        names.push_back(row.Name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The text the list must show for a time, made with the C library rather than our conversion.
std::string localText(std::int64_t seconds)
{
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // Uses the zone in force at the moment of the call, so this must run while the test's
    // ScopedTimeZone is alive.
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
    return text;
}

// Gives the time expected in a row's Created: the birth time, or the modification time where the
// file system keeps no birth time. A link is looked at itself, not its target.
std::int64_t birthOrModificationSeconds(const std::string& path)
{
    struct statx info = {};
    EXPECT_EQ(::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &info), 0);
    // statx can succeed without supplying everything asked for; the mask tells whether the birth
    // time was really filled in.
    return (info.stx_mask & STATX_BTIME) != 0 ? info.stx_btime.tv_sec : info.stx_mtime.tv_sec;
}

TEST(ListOldFolder, FileRowsCarrySizeKindAndTimes)
{
    struct Case
    {
        const char* name;
        off_t size;
        const char* sizeText;
        const char* kind;
    };
    // Sizes round up to whole KB: 1 byte gives 1, 1025 bytes give 2, and only an empty file shows
    // 0. The huge file is one byte over 4 GiB, so 4'194'304 KB become 4'194'305, which a 32-bit
    // size would lose. The kind is what follows the last dot, with its case kept, so ".profile"
    // has the kind "profile" and "trailing." has none.
    const Case cases[] = {
        {"empty.bin", 0, "0 KB", "bin"},
        {"one", 1, "1 KB", ""},
        {"exact.dat", 1024, "1 KB", "dat"},
        {"over.dat", 1025, "2 KB", "dat"},
        {"mebi.raw", 1'048'576, "1024 KB", "raw"},
        {"huge.iso", (off_t{4} << 30) + 1, "4194305 KB", "iso"},
        {"archive.tar.gz", 10, "1 KB", "gz"},
        {".profile", 10, "1 KB", "profile"},
        {"README", 10, "1 KB", ""},
        {"PHOTO.JPG", 10, "1 KB", "JPG"},
        {"trailing.", 10, "1 KB", ""},
        {"odd.FileFolder", 10, "1 KB", "FileFolder"},
    };
    test::ScopedTimeZone zone("JST-9");
    TempFolder dir;
    const std::int64_t modified = 1'614'834'367; // 2021-03-04 05:06:07 UTC
    for (const auto& c : cases) {
        makeFile(dir / c.name, c.size);
        // The fraction of 999 ms must not push the text from 14:06:07 to 14:06:08.
        test::setModificationTime(dir / c.name, modified, 999'000'000);
    }

    const std::vector<FileEntry> rows = ListOldFolder(dir.path(), "*", false);

    // Together with the search by name below, this shows that each file has a row and that no
    // extra row exists.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (const auto& c : cases) {
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const FileEntry& r) { return r.Name == c.name; });
        ASSERT_NE(row, rows.end()) << c.name;
        EXPECT_EQ(SizeText(*row), c.sizeText) << c.name;
        EXPECT_EQ(KindText(*row), c.kind) << c.name;
        EXPECT_EQ(FormatRowTime(row->Modified), "2021/03/04 14:06:07") << c.name;
        // The file was created just now, so no fixed text can be expected; the time is read back
        // from the file.
        EXPECT_EQ(FormatRowTime(row->Created), localText(birthOrModificationSeconds(dir / c.name))) << c.name;
    }
}

TEST(ListOldFolder, FolderRowHasNoSizeAndTheFolderKind)
{
    test::ScopedTimeZone zone("JST-9");
    TempFolder dir;
    makeFolder(dir / "sub");
    test::setModificationTime(dir / "sub", 0);

    const std::vector<FileEntry> rows = ListOldFolder(dir.path(), "*", true);

    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Name, "sub");
    EXPECT_EQ(SizeText(rows[0]), "");
    EXPECT_EQ(KindText(rows[0]), kFolderKind);
    EXPECT_EQ(FormatRowTime(rows[0].Modified), "1970/01/01 09:00:00");
    EXPECT_EQ(FormatRowTime(rows[0].Created), localText(birthOrModificationSeconds(dir / "sub")));
}

// The listing keeps times as numbers and makes their texts later: for each time the file system
// stores, the text must be the C library's for the stored second (never one off for a fraction),
// in zones east and west of UTC and off the whole hour.
TEST(ListOldFolder, TimeTextsAgreeWithStatForATableOfTimes)
{
    struct Case
    {
        const char* what;
        std::int64_t seconds;
        long nanoseconds;
    };
    // Before 1970 the fraction still counts forward: -1 with 999'999'999 ns is the last nanosecond
    // of 1969 and must not show as the epoch. The leap-day rows are the end of 2000-02-29 and the
    // start of March; the 2100 row is the last second of February 28. The row ending in 419 is
    // second 59 of its minute, so rounding up would change the minute too.
    const Case cases[] = {
        {"the epoch", 0, 0},
        {"one second before it", -1, 0},
        {"the last nanosecond before it", -1, 999'999'999},
        {"1906", -2'000'000'000, 500'000'000},
        {"a leap day's last second", 951'868'799, 999'999'999},
        {"the day after", 951'868'800, 0},
        {"a second's last nanosecond", 1'614'834'419, 999'999'999},
        {"the last second of 32 bits", 2'147'483'647, 0},
        {"the first after it", 2'147'483'648, 1},
        {"2100, no leap year", 4'107'542'399, 0},
        {"2286", 10'000'000'000, 123'456'789},
    };
    for (const char* zone : {"NPT-5:45", "HST10", "UTC0"}) {
        test::ScopedTimeZone scoped(zone);
        // A new folder for each zone, because makeFile refuses the names used in the round before.
        TempFolder dir;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const std::string name = "f" + std::to_string(i);
            makeFile(dir / name, 0);
            test::setModificationTime(dir / name, cases[i].seconds, cases[i].nanoseconds);
        }

        const std::vector<FileEntry> rows = ListOldFolder(dir.path(), "*", false);

        ASSERT_EQ(rows.size(), std::size(cases));
        for (const FileEntry& row : rows) {
            // Rows may come in any order, so the number in the name leads back to the case: "f7"
            // is cases[7].
            const Case& c = cases[std::stoul(row.Name.substr(1))];
            struct statx info = {};
            // The stored time is read back, since a file system may not be able to hold each of
            // these times as given. The expected text follows what was stored.
            ASSERT_EQ(::statx(AT_FDCWD, (dir / row.Name).c_str(), AT_SYMLINK_NOFOLLOW, STATX_MTIME, &info), 0);
            EXPECT_EQ(FormatRowTime(row.Modified), localText(info.stx_mtime.tv_sec)) << zone << ": " << c.what;
            EXPECT_EQ(FormatRowTime(row.Created), localText(birthOrModificationSeconds(dir / row.Name)))
                << zone << ": " << c.what;
        }
    }
}

// The names-only listing against the whole one: the same rows in the same order, a regular file's
// row without its size and times until ReadTargetRow gives exactly the whole listing's row and file,
// the others whole; `others` every entry that is no row.
void expectNamesOnlyListingAgrees(const TempFolder& dir, const std::string& filter, bool showFolders,
                                  bool showHidden)
{
    SCOPED_TRACE("filter \"" + filter + "\", folders " + std::to_string(showFolders) + ", hidden " +
                 std::to_string(showHidden));
    std::vector<FileEntry> whole;
    std::vector<ListedFile> files;
    ASSERT_FALSE(ListOldFolder(dir.path(), filter, showFolders, whole, showHidden, &files));
    std::vector<FileEntry> rows;
    // Starts with an entry that no folder here contains, to show that the call replaces the old
    // contents instead of adding to them.
    std::vector<std::string> others = {"left over"};
    ASSERT_FALSE(ListOldFolderNames(dir.path(), filter, showFolders, rows, showHidden, &others));
    ASSERT_EQ(rows.size(), whole.size());
    const int dirFd = ::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirFd, 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(whole[i].Name);
        ASSERT_EQ(rows[i].Name, whole[i].Name);
        if (S_ISREG(test::statOf(dir / rows[i].Name).st_mode)) {
            EXPECT_EQ(rows[i].Bytes, 0u);
            EXPECT_TRUE(rows[i].Created.empty() && rows[i].Modified.empty());
            FileIdentity file;
            // Completes the row in place, so the comparison of whole rows after this block covers
            // regular files too. Other kinds reach that comparison without this step, which shows
            // that the first pass already filled them.
            EXPECT_FALSE(ReadTargetRow(dirFd, rows[i], file, CurrentUtcOffsetSeconds()));
            EXPECT_EQ(file, files[i]);
        }
        EXPECT_EQ(rows[i], whole[i]);
    }
    ::close(dirFd);
    std::vector<std::string> expectedOthers = dir.names();
    const std::vector<std::string> rowNames = sortedNames(rows);
    // What remains of the folder's names once the rows are taken out: files the filter or the
    // hidden switch dropped, and folders that get no row. The binary search needs rowNames sorted,
    // as sortedNames leaves it.
    expectedOthers.erase(std::remove_if(expectedOthers.begin(), expectedOthers.end(),
                                        [&](const std::string& name) {
                                            return std::binary_search(rowNames.begin(), rowNames.end(), name);
                                        }),
                         expectedOthers.end());
    std::sort(others.begin(), others.end());
    EXPECT_EQ(others, expectedOthers);
}

class ListingFilter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"a.txt", "b.TXT", "c.Txt", "d.jpg", "PHOTO.JPG", "README", "archive.tar.gz",
                                 ".profile", "e.FileFolder", "trailing."}) {
            makeFile(m_dir / name, 1);
        }
        makeFolder(m_dir / "plain");
        // Of the entries made from here on, the locked and the hidden folder and the link to a
        // folder get no row even when folders are shown. Of the folders, just "plain" and
        // "sub.txt" do. The link to a file and the dangling one are listed as files.
        makeFolder(m_dir / "locked", 0555);
        makeFolder(m_dir / ".hidden");
        makeFolder(m_dir / "sub.txt");
        ASSERT_EQ(::symlink("plain", (m_dir / "to-folder").c_str()), 0);
        ASSERT_EQ(::symlink("a.txt", (m_dir / "to-file.txt").c_str()), 0);
        ASSERT_EQ(::symlink("nowhere", (m_dir / "dangling").c_str()), 0);
    }

    TempFolder m_dir;
};

TEST_F(ListingFilter, KindFilterAndFolderSwitchPickTheRows)
{
    struct Case
    {
        const char* filter;
        bool showFolders;
        std::vector<std::string> names;
    };
    // Kept in byte order, because the matcher below compares position by position with the sorted
    // row names.
    const std::vector<std::string> allFiles = {".profile",       "PHOTO.JPG",    "README",      "a.txt",
                                               "archive.tar.gz", "b.TXT",        "c.Txt",       "d.jpg",
                                               "dangling",       "e.FileFolder", "to-file.txt", "trailing."};
    std::vector<std::string> allWithFolders = allFiles;
    allWithFolders.insert(allWithFolders.end(), {"plain", "sub.txt"});
    std::sort(allWithFolders.begin(), allWithFolders.end());

    // A single kind is compared whole and without regard to case, so neither ".txt" nor "*.txt"
    // matches anything, and the empty text picks names without a kind. Folders pass whatever the
    // filter says. In a list with ";" the blanks around each part are dropped and empty parts
    // match nothing: ";" gives folders but not README, unlike the empty text.
    const Case cases[] = {
        {"*", false, allFiles},
        {"*", true, allWithFolders},
        {"txt", false, {"a.txt", "b.TXT", "c.Txt", "to-file.txt"}},
        {"TXT", true, {"a.txt", "b.TXT", "c.Txt", "plain", "sub.txt", "to-file.txt"}},
        {"Txt", false, {"a.txt", "b.TXT", "c.Txt", "to-file.txt"}},
        {".txt", false, {}},
        {"*.txt", false, {}},
        {"**", false, {}},
        {"", false, {"README", "dangling", "trailing."}},
        {"", true, {"README", "dangling", "plain", "sub.txt", "trailing."}},
        {"FileFolder", false, {"e.FileFolder"}},
        {"FileFolder", true, {"e.FileFolder", "plain", "sub.txt"}},
        {"jpg", false, {"PHOTO.JPG", "d.jpg"}},
        {"gz", false, {"archive.tar.gz"}},
        {"tar", false, {}},
        {"profile", false, {".profile"}},
        // A text holding ";" is a list of kinds.
        {"jpg;txt", false, {"PHOTO.JPG", "a.txt", "b.TXT", "c.Txt", "d.jpg", "to-file.txt"}},
        {" JPG ; gz ;", false, {"PHOTO.JPG", "archive.tar.gz", "d.jpg"}},
        {"gz;*", false, allFiles},
        {"gz;*.txt", false, {"archive.tar.gz"}},
        {";", true, {"plain", "sub.txt"}},
        {" jpg", false, {}}, // a single kind keeps its blanks
    };
    for (const auto& c : cases) {
        EXPECT_THAT(sortedNames(ListOldFolder(m_dir.path(), c.filter, c.showFolders)), ElementsAreArray(c.names))
            << "filter \"" << c.filter << "\", folders " << c.showFolders;
    }
}

// Each listed row's file as lstat sees it (a link as itself), for a run that records it without
// looking again.
TEST_F(ListingFilter, ListedFilesAreTheRowsOwn)
{
    std::vector<FileEntry> rows;
    std::vector<ListedFile> files;
    ASSERT_FALSE(ListOldFolder(m_dir.path(), "*", true, rows, true, &files));
    ASSERT_EQ(files.size(), rows.size());
    // Guards against a loop over nothing; this folder gives 14 rows, 12 of files and links and two
    // of folders.
    ASSERT_GT(rows.size(), 10u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].Name);
        const struct stat info = test::statOf(m_dir / rows[i].Name);
        EXPECT_EQ(files[i].device, static_cast<std::uint64_t>(info.st_dev));
        EXPECT_EQ(files[i].inode, static_cast<std::uint64_t>(info.st_ino));
        EXPECT_EQ(files[i].size, static_cast<std::uint64_t>(info.st_size));
        // Seconds and fraction are joined into one count of nanoseconds, which fits a signed
        // 64-bit number until the year 2262.
        EXPECT_EQ(files[i].modifiedNanoseconds, info.st_mtim.tv_sec * 1'000'000'000 + info.st_mtim.tv_nsec);
        EXPECT_EQ(files[i].changedNanoseconds, info.st_ctim.tv_sec * 1'000'000'000 + info.st_ctim.tv_nsec);
    }
}

// A run lists names only and reads each file just before its step.
TEST_F(ListingFilter, NamesOnlyListingLeavesFilesToBeReadLater)
{
    // Adds a hidden link, an entry that is both hidden and no regular file, so the hidden switch
    // is also tried on a row that is filled at once.
    ASSERT_EQ(::symlink("a.txt", (m_dir / ".to-file.txt").c_str()), 0);
    for (const auto& [filter, showFolders, showHidden] :
         {std::tuple{"*", true, true}, {"*", false, false}, {"txt", true, false}, {"jpg;txt", false, true}, {"", true, true}}) {
        expectNamesOnlyListingAgrees(m_dir, filter, showFolders, showHidden);
    }
    // A failing call must not leave earlier rows behind, or a caller could take them for the
    // missing folder's contents.
    std::vector<FileEntry> rows = {FileEntry{"stale"}};
    std::vector<std::string> others = {"stale"};
    EXPECT_EQ(ListOldFolderNames(m_dir / "missing", "*", true, rows, true, &others),
              std::errc::no_such_file_or_directory);
    EXPECT_TRUE(rows.empty());
    FileEntry gone{"gone.txt"};
    FileIdentity file;
    const int dirFd = ::open(m_dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    EXPECT_EQ(ReadTargetRow(dirFd, gone, file, 0), std::errc::no_such_file_or_directory);
    // When the file has gone since it was listed, the error is returned and the row stays as it
    // was, with no half-filled fields.
    EXPECT_EQ(gone, FileEntry{"gone.txt"});
    ::close(dirFd);
}

TEST_F(ListingFilter, HiddenFilesOnlyWhenAsked)
{
    ASSERT_EQ(::symlink("a.txt", (m_dir / ".to-file.txt").c_str()), 0);
    // Starts with two dots but is an ordinary file, so a test for the ".." entry must compare the
    // whole name.
    makeFile(m_dir / "..double", 1);
    // Hidden files are dropped, a hidden folder (attribute word 18) never shows, a link to a file stays a file.
    const std::vector<std::string> hidden = {"..double", ".profile", ".to-file.txt"};
    const std::vector<std::string> folders = {"plain", "sub.txt"};
    for (const bool showFolders : {false, true}) {
        const std::vector<std::string> shown = sortedNames(ListOldFolder(m_dir.path(), "*", showFolders, true));
        const std::vector<std::string> left = sortedNames(ListOldFolder(m_dir.path(), "*", showFolders, false));
        std::vector<std::string> difference;
        // The names present with hidden files shown and absent without them. Both inputs must be
        // sorted, which sortedNames sees to.
        std::set_difference(shown.begin(), shown.end(), left.begin(), left.end(), std::back_inserter(difference));
        EXPECT_EQ(difference, hidden) << "folders " << showFolders;
        EXPECT_TRUE(std::includes(left.begin(), left.end(), folders.begin(), folders.end()) == showFolders);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), ".hidden"), 0);
    }
    EXPECT_THAT(sortedNames(ListOldFolder(m_dir.path(), "txt", false, false)),
                ElementsAreArray({"a.txt", "b.TXT", "c.Txt", "to-file.txt"}));
    // The filter matches ".profile", but the hidden switch still removes it: a row has to pass
    // both.
    EXPECT_THAT(sortedNames(ListOldFolder(m_dir.path(), "profile", false, false)), IsEmpty());
}

TEST_F(ListingFilter, FolderNamesAreEveryEntry)
{
    std::vector<std::string> names = {"left over"};
    ASSERT_FALSE(ListFolderNames(m_dir.path(), names));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, m_dir.names());

    // The names still held from the call above must be gone after the failure, as the next line
    // checks.
    EXPECT_EQ(ListFolderNames(m_dir / "missing", names), std::errc::no_such_file_or_directory);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(ListFolderNames(m_dir / "a.txt", names), std::errc::not_a_directory);
}

TEST_F(ListingFilter, AttributeWordsFollowTheWindowsBits)
{
    ASSERT_EQ(::chmod((m_dir / "README").c_str(), 0444), 0);
    makeFolder(m_dir / ".hidden-locked", 0500);
    ASSERT_EQ(::symlink("plain", (m_dir / ".to-folder").c_str()), 0);
    // The words are sums of Windows bits: 1 read-only, 2 hidden, 16 directory, 32 archive, 1024
    // reparse point. So ".hidden-locked" is 16 + 2 + 1 = 19 and a link to a folder 1024 + 16 =
    // 1040. A dangling link counts as a file, 1024 + 32 = 1056. Read-only comes from missing write
    // permission, hidden from a leading dot.
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"plain", 16},        {"locked", 17},        {".hidden", 18},    {".hidden-locked", 19},
        {"a.txt", 32},        {"README", 33},        {".profile", 34},   {"to-folder", 1040},
        {".to-folder", 1042}, {"to-file.txt", 1056}, {"dangling", 1056}, {"missing", kInvalidFileAttributes},
    };
    for (const auto& [name, word] : cases) {
        EXPECT_EQ(GetFileAttributeWord(m_dir / name), word) << name;
    }
    // Trailing slashes must not hide the last name: the leading dot is still found, and two
    // slashes change nothing.
    EXPECT_EQ(GetFileAttributeWord(m_dir / ".hidden/"), 18u);
    EXPECT_EQ(GetFileAttributeWord(m_dir.path() + "/plain//"), 16u);
}

TEST(ListOldFolder, AFolderThatCannotBeListedGivesNoRows)
{
    TempFolder dir;
    makeFile(dir / "file.txt", 1);
    makeFolder(dir / "closed");
    makeFile(dir / "closed/inside.txt", 1);
    // Done after the file inside is made, since a folder with mode 0 takes no new entries from an
    // ordinary user.
    ASSERT_EQ(::chmod((dir / "closed").c_str(), 0), 0);

    EXPECT_THAT(ListOldFolder(dir / "missing", "*", true), IsEmpty());
    EXPECT_THAT(ListOldFolder(dir / "file.txt", "*", true), IsEmpty());
    // The form that keeps the reason empties what the rows held.
    std::vector<FileEntry> rows(1);
    EXPECT_EQ(ListOldFolder(dir / "missing", "*", true, rows), std::errc::no_such_file_or_directory);
    EXPECT_THAT(rows, IsEmpty());
    rows.resize(1);
    EXPECT_EQ(ListOldFolder(dir / "file.txt", "*", true, rows), std::errc::not_a_directory);
    EXPECT_THAT(rows, IsEmpty());
    EXPECT_FALSE(ListOldFolder(dir.path(), "*", true, rows));
    EXPECT_EQ(sortedNames(rows), std::vector<std::string>{"file.txt"}) << "a locked folder is no folder row";

    // Root may read a folder whatever its mode, so the guard gives up that right for the checks
    // that follow. They come last because the macro may skip the rest of the test where
    // permissions still do not apply.
    test::WithoutPermissionBypass guard;
    ZENKARU_SKIP_UNLESS_PERMISSIONS_APPLY(guard);
    EXPECT_THAT(ListOldFolder(dir / "closed", "*", true), IsEmpty());
    EXPECT_EQ(ListOldFolder(dir / "closed", "*", true, rows), std::errc::permission_denied);
    EXPECT_THAT(rows, IsEmpty());
}

// A folder of thousands of entries is looked at by more than one thread: its rows must still come
// in the folder's own order, each with its own file's size, time and identity, and the filter and
// the folder switch must pick the same rows as for a small folder.
TEST(ListOldFolder, ALargeFolderKeepsItsOrderAndEachRowsOwnFile)
{
    test::ScopedTimeZone zone("JST-9");
    TempFolder dir;
    constexpr int kEntries = 8'000;
    char name[32];
    // Each tenth entry is a folder and each fiftieth, offset by one, a link; the rest are files,
    // hidden where the number ends in 03. A file's size is its number and the set times are 3'607
    // seconds apart, so a row that received another file's data shows up.
    for (int i = 0; i < kEntries; ++i) {
        if (i % 10 == 0) {
            std::snprintf(name, sizeof name, "d%05d", i);
            makeFolder(dir / name);
        } else if (i % 50 == 1) {
            std::snprintf(name, sizeof name, "l%05d.jpg", i);
            ASSERT_EQ(::symlink("f00002.png", (dir / name).c_str()), 0);
            // Leaves out the setting of the time below: a link keeps the time it was made with.
            continue;
        } else {
            std::snprintf(name, sizeof name, "%sf%05d.%s", i % 100 == 3 ? "." : "", i,
                          i % 3 == 0   ? "jpg"
                          : i % 3 == 1 ? "txt"
                                       : "PNG");
            makeFile(dir / name, i);
        }
        test::setModificationTime(dir / name, 1'600'000'000 + i * 3'607);
    }
    // The names in the folder's order, as the listing must keep them.
    std::vector<std::string> expected;
    {
        // The raw order of readdir is kept and not sorted, because that order is what the test is
        // about. The folder must not change between this reading and the listings. The pointer
        // closes it even if an assertion leaves the test.
        const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(dir.path().c_str()), ::closedir);
        ASSERT_NE(folder, nullptr);
        while (const dirent* entry = ::readdir(folder.get())) {
            const std::string_view entryName = entry->d_name;
            // Written out apart from the listing's filter: no hidden names and no "txt", which
            // leaves folders, links and the files ending in "jpg" or "PNG". The filter says "png",
            // so the match has to ignore case. The first test also drops "." and "..".
            if (entryName.front() != '.' && !entryName.ends_with(".txt")) {
                expected.emplace_back(entryName);
            }
        }
    }

    // Rows of other kinds among many of regular files, read on two threads.
    expectNamesOnlyListingAgrees(dir, "jpg;png", true, false);

    std::vector<FileEntry> rows;
    std::vector<ListedFile> files;
    ASSERT_FALSE(ListOldFolder(dir.path(), "jpg;png", true, rows, false, &files));

    std::vector<std::string> names;
    for (const FileEntry& row : rows) {
        names.push_back(row.Name);
    }
    // Compared unsorted, and stopping on a difference, since the loop below pairs rows and files
    // by index.
    ASSERT_EQ(names, expected);
    ASSERT_EQ(files.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].Name);
        const struct stat info = test::statOf(dir / rows[i].Name);
        // A folder's row holds the marker kFolderBytes in place of a size, while its entry in
        // files keeps the size that stat reports, as checked below.
        EXPECT_EQ(rows[i].Bytes,
                  S_ISDIR(info.st_mode) ? FileEntry::kFolderBytes : static_cast<std::uint64_t>(info.st_size));
        EXPECT_EQ(FormatRowTime(rows[i].Modified), localText(info.st_mtim.tv_sec));
        EXPECT_EQ(files[i].inode, static_cast<std::uint64_t>(info.st_ino));
        EXPECT_EQ(files[i].size, static_cast<std::uint64_t>(info.st_size));
        EXPECT_EQ(files[i].modifiedNanoseconds, info.st_mtim.tv_sec * 1'000'000'000 + info.st_mtim.tv_nsec);
    }
}

TEST(CheckFolder, TellsAFolderFromWhatIsNot)
{
    TempFolder dir;
    makeFile(dir / "file.txt", 1);
    makeFolder(dir / "sub");
    ASSERT_EQ(::symlink("sub", (dir / "to-sub").c_str()), 0);
    ASSERT_EQ(::symlink("file.txt", (dir / "to-file").c_str()), 0);

    // False is the empty error code, meaning a usable folder. Links are followed here: one to a
    // folder passes, one to a file is refused like the file itself.
    EXPECT_FALSE(CheckFolder(dir.path()));
    EXPECT_FALSE(CheckFolder(dir / "sub"));
    EXPECT_FALSE(CheckFolder(dir / "to-sub"));
    EXPECT_EQ(CheckFolder(dir / "file.txt"), std::errc::not_a_directory);
    EXPECT_EQ(CheckFolder(dir / "to-file"), std::errc::not_a_directory);
    EXPECT_EQ(CheckFolder(dir / "missing"), std::errc::no_such_file_or_directory);
    // A path that goes through a file reports "not a directory" and not "no such file", although
    // nothing of that name exists.
    EXPECT_EQ(CheckFolder(dir / "file.txt/inside"), std::errc::not_a_directory);
    EXPECT_EQ(CheckFolder(""), std::errc::no_such_file_or_directory);
}

TEST(ListOldFolder, FolderTextIsUsedAsGiven)
{
    TempFolder dir;
    makeFile(dir / "a.txt", 1);
    makeFolder(dir / "sub");

    // The slash-ended forms must give equal rows in the same order, not just the same names, so
    // the extra slashes reach neither the names nor the times.
    const auto plain = ListOldFolder(dir.path(), "*", true);
    EXPECT_EQ(ListOldFolder(dir.path() + "/", "*", true), plain);
    EXPECT_EQ(ListOldFolder(dir.path() + "//", "*", true), plain);
    // Paths are joined as folder + "/" + name, so the empty folder text means the root.
    EXPECT_EQ(sortedNames(ListOldFolder("", "*", true)), sortedNames(ListOldFolder("/", "*", true)));
}

} // namespace
} // namespace zenkaru
