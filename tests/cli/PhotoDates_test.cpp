/*
 * Checks how shooting dates reach new names, the order of rows and file times, by running the
 * command line program on a small folder of photos. PhotoFolder gives its photos modification
 * times that differ from their shooting dates, so an expected value shows which of the two was
 * used. The first test only previews and reduces the output to new names; the second runs with a
 * log, reads the times back from disk and then undoes the run from that log.
 */
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "support/CommandRunner.h"
#include "support/Files.h"
#include "support/Pictures.h"
#include "support/TempFolder.h"
#include "support/Times.h"

namespace zenkaru::test {
namespace {

// Returns void because ASSERT_EQ needs that; a failure ends this helper but not its caller.
void setModified(const std::string& path, std::time_t seconds)
{
    // utimensat takes the access time first and the modification time second; both get the same
    // whole second.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::time_t modifiedOf(const std::string& path)
{
    // Starts zeroed, and EXPECT_EQ lets the function go on to its return value, so a failed stat
    // is reported as a test failure.
    struct stat status
    {
    };
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mtim.tv_sec;
}

// Two photos of one instant, one taken earlier than both, one later, and a text file whose
// modification time stands in for its shooting date.
struct PhotoFolder
{
    TempFolder folder;
    PhotoFolder()
    {
        writePhoto(folder / "IMG_0002.jpg", "2024:05:03 09:00:00");
        writePhoto(folder / "IMG_0001.jpg", "2024:05:03 10:00:00");
        writePhoto(folder / "b.jpg", "2024:05:03 09:00:00");
        writePhoto(folder / "DSC_9.jpg", "2023:12:31 23:59:59");
        writeFile(folder / "notes.txt", "text\n");
        // Set after the writes, which would otherwise leave the current time. One shared value in
        // 2025 lies after every shooting date, so it can't be mistaken for one.
        for (const char* name : {"IMG_0002.jpg", "IMG_0001.jpg", "b.jpg", "DSC_9.jpg"}) {
            setModified(folder / name, localSeconds(2025, 1, 1));
        }
        // Older than every shooting date, so this file comes first when rows are ordered by date.
        setModified(folder / "notes.txt", localSeconds(2020, 1, 2, 3, 4, 5));
    }
};

// The first field of each record.
std::vector<std::string> names(const std::string& out)
{
    std::vector<std::string> result;
    for (const std::string& line : splitLines(out)) {
        // A line without a tab is kept whole, since find then gives npos.
        result.push_back(line.substr(0, line.find('\t')));
    }
    return result;
}

TEST(PhotoDates, TokensAndOrdersInThePreview)
{
    PhotoFolder photos;
    struct Case
    {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> expected;
    };
    // In the first case notes.txt leads with its 2020 date and the three photos of 2024/05/03
    // share a prefix, so only their numbers differ. In the second every photo shows 250101-0000,
    // its modification time, not its shooting date.
    const std::array cases = {
        Case{"by shooting date, ties by name, the text file by its modification time",
             {"--order", "taken", "--set", "cbboxFName=<撮影日時>_", "--set", "editSNo=1"},
             {"20200102_001.txt", "20231231_002.jpg", "20240503_003.jpg", "20240503_004.jpg", "20240503_005.jpg"}},
        Case{"by name, the modification time and a pattern of our own",
             {"--order", "name", "--date-format", "yymmdd-hhnn", "--set", "rdgpMode=4", "--set",
              "cbboxBName=_<更新日時>"},
             {"b_250101-0000.jpg", "DSC_9_250101-0000.jpg", "IMG_0001_250101-0000.jpg", "IMG_0002_250101-0000.jpg",
              "notes_200102-0304.txt"}},
        Case{"other text in angle brackets stays",
             {"--set", "rdgpMode=4", "--set", "cbboxFName=<日付>"},
             {"<日付>b.jpg", "<日付>DSC_9.jpg", "<日付>IMG_0001.jpg", "<日付>IMG_0002.jpg", "<日付>notes.txt"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"preview"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // No names follow the folder, so all five files are targets.
        args.push_back(photos.folder.path());
        const ProgramResult result = runCli(args);
        EXPECT_EQ(result.status, 0) << c.what << result.err;
        EXPECT_EQ(names(result.out), c.expected) << c.what;
    }
    // The text file's row, whose shooting date stood in, is counted apart from the records.
    const ProgramResult fallback = runCli({"preview", "--set", "cbboxFName=<撮影日時>", photos.folder.path()});
    EXPECT_EQ(fallback.err, "撮影日時を読めないため更新日時を使った行: 1 件\n");
    const ProgramResult noToken = runCli({"preview", "--set", "cbboxFName=<更新日時>", photos.folder.path()});
    // The modification time token needs no shooting date, so nothing stands in and no notice is
    // printed.
    EXPECT_EQ(noToken.err, "");
    // The order by shooting date: the numbers follow it, the source names show where each went.
    const ProgramResult check = runCli({"preview", "--order", "taken", photos.folder.path(), "IMG_0001.jpg", "b.jpg"});
    // With no prefix and no start number set, numbering begins at 000.
    EXPECT_EQ(names(check.out), (std::vector<std::string>{"000.jpg", "001.jpg"}));

    const ProgramResult bad = runCli({"preview", "--order", "date", photos.folder.path()});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--order"), std::string::npos) << bad.err;
}

// Names are given in a fixed order here, so b.jpg becomes p000 and the next ones p001 and p002.
TEST(PhotoDates, TimesFromTheShootingDateAndTheirUndo)
{
    PhotoFolder photos;
    StateFolder state;
    TempFolder logs;
    const ProgramResult preview = runCli(
        {"preview", "--set", "takenTimes=1", "--set", "cbboxFName=p", photos.folder.path(), "b.jpg", "notes.txt"});
    // The fields are the new name, the creation time, the modification time and an empty last one.
    EXPECT_EQ(preview.out, "p000.jpg\t2024/05/03 09:00:00\t2024/05/03 09:00:00\t\n"
                           "p001.txt\t2020/01/02 03:04:05\t2020/01/02 03:04:05\t\n");

    const ProgramResult run = runCli({"run", "--set", "takenTimes=1", "--set", "cbboxFName=p", "--log",
                                      logs / "run.log", photos.folder.path(), "b.jpg", "IMG_0001.jpg", "notes.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(modifiedOf(photos.folder / "p000.jpg"), localSeconds(2024, 5, 3, 9));
    EXPECT_EQ(modifiedOf(photos.folder / "p001.jpg"), localSeconds(2024, 5, 3, 10));
    EXPECT_EQ(modifiedOf(photos.folder / "p002.txt"), localSeconds(2020, 1, 2, 3, 4, 5));
    EXPECT_NE(readFile(logs / "run.log").value().find("2024/05/03 10:00:00"), std::string::npos);

    const ProgramResult undo = runCli({"undo", logs / "run.log"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    // The 2025 time is no longer on the file after the run, so undo has to take it from the log.
    EXPECT_EQ(modifiedOf(photos.folder / "b.jpg"), localSeconds(2025, 1, 1));
    EXPECT_EQ(modifiedOf(photos.folder / "IMG_0001.jpg"), localSeconds(2025, 1, 1));
    EXPECT_EQ(modifiedOf(photos.folder / "notes.txt"), localSeconds(2020, 1, 2, 3, 4, 5));
}

} // namespace
} // namespace zenkaru::test
