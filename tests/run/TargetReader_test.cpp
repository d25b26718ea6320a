#include "run/TargetReader.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/FolderListing.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace zenkaru {
namespace {

using test::TempFolder;

// Rows listed by name only, as a run gets them, and the whole listing to hold them against.
struct Listed
{
    std::vector<FileEntry> rows;
    std::vector<FileEntry> whole;
    std::vector<ListedFile> files;
};

Listed listBoth(const TempFolder& dir)
{
    Listed listed;
    EXPECT_FALSE(ListOldFolder(dir.path(), "*", false, listed.whole, true, &listed.files));
    EXPECT_FALSE(ListOldFolderNames(dir.path(), "*", false, listed.rows, true));
    return listed;
}

// The second thread reads ahead in one order while the run asks in another, each row read once by
// whichever thread claims it: every row ends as the whole listing has it, and its new name's times
// with it.
TEST(TargetReader, RowsAskedInAnyOrderAreReadOnceAndWhole)
{
    TempFolder dir;
    constexpr int kFiles = 3'000;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "f" + std::to_string(i) + ".jpg";
        test::writeFile(dir / name, std::string(static_cast<std::size_t>(i % 7), 'x'));
        test::setModificationTime(dir / name, 1'500'000'000 + i * 61);
    }
    Listed listed = listBoth(dir);
    ASSERT_EQ(listed.rows.size(), static_cast<std::size_t>(kFiles));
    std::vector<NewNameEntry> newNames(listed.rows.size());

    std::vector<std::uint32_t> ahead(listed.rows.size());
    std::iota(ahead.begin(), ahead.end(), 0u);
    std::vector<std::size_t> asked(ahead.begin(), ahead.end());
    std::mt19937 random(7);
    std::shuffle(asked.begin(), asked.end(), random);

    for (const bool withAhead : {true, false}) {
        SCOPED_TRACE(withAhead ? "reading ahead" : "reading when asked");
        std::vector<FileEntry> rows = listed.rows;
        std::vector<NewNameEntry> names = newNames;
        TargetReader reader(rows, names);
        ASSERT_FALSE(reader.open(dir.path()));
        if (withAhead) {
            reader.start(ahead);
        }
        for (const std::size_t row : asked) {
            const std::optional<FileIdentity> file = reader.need(row);
            ASSERT_TRUE(file) << rows[row].Name;
            const auto whole = std::find_if(listed.whole.begin(), listed.whole.end(),
                                            [&](const FileEntry& e) { return e.Name == rows[row].Name; });
            ASSERT_NE(whole, listed.whole.end());
            EXPECT_EQ(rows[row], *whole);
            EXPECT_EQ(*file, listed.files[static_cast<std::size_t>(whole - listed.whole.begin())]);
            EXPECT_EQ(names[row].Created, whole->Created);
            EXPECT_EQ(names[row].Modified, whole->Modified);
            // Asked again, the same without another read.
            EXPECT_EQ(reader.need(row), file);
        }
        reader.stop();
    }
}

// A file gone since the listing reads as none, its row and new name left without times; the run then
// meets the missing file itself. A row past the end is none too.
TEST(TargetReader, AFileGoneSinceTheListingHasNoTimes)
{
    TempFolder dir;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        test::writeFile(dir / name, "x");
    }
    Listed listed = listBoth(dir);
    ASSERT_EQ(listed.rows.size(), 3u);
    const std::size_t gone = std::find_if(listed.rows.begin(), listed.rows.end(),
                                          [](const FileEntry& e) { return e.Name == "b.jpg"; }) -
                             listed.rows.begin();
    ASSERT_EQ(::unlink((dir / "b.jpg").c_str()), 0);
    std::vector<NewNameEntry> names(3);
    TargetReader reader(listed.rows, names);
    ASSERT_FALSE(reader.open(dir.path()));
    reader.start({0, 1, 2});
    for (std::size_t row = 0; row < 3; ++row) {
        EXPECT_EQ(reader.need(row).has_value(), row != gone) << listed.rows[row].Name;
        EXPECT_EQ(listed.rows[row].Modified.empty(), row == gone);
        EXPECT_EQ(names[row].Modified.empty(), row == gone);
    }
    EXPECT_FALSE(reader.need(3));

    std::vector<FileEntry> rows = {FileEntry{"a.jpg"}};
    std::vector<NewNameEntry> one(1);
    TargetReader missing(rows, one);
    EXPECT_EQ(missing.open(dir / "missing"), std::errc::no_such_file_or_directory);
}

} // namespace
} // namespace zenkaru
