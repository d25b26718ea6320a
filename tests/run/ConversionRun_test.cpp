/*
 * Runs whole conversions on real files and compares three things: what is on disk afterwards, the
 * rows of the result log, and the counts in the result. A request pairs old entries with new names
 * by position; a default-made FileEntry acts as a placeholder that is counted and stepped over but
 * not logged. Most tests fill a request from the fixture, call ExecuteConversion and then look at
 * both folders. The last one also passes a journal and parses it back.
 */
#include "run/ConversionRun.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "run/ResultLog.h"
#include "run/RunJournal.h"
#include "run/RunRecord.h"
#include "run/RunMessages.h"
#include "support/Faults.h"
#include "support/Files.h"
#include "support/TempFolder.h"
#include "support/Times.h"
#include "support/Rows.h"

namespace zenkaru {
namespace {

using test::TempFolder;

// Without the delete box the answer is copy, even for equal folders. With it, equal texts mean
// rename and different texts mean move. The texts are compared exactly: "/data" against "/data/"
// is a move, though both lead to the same folder, and two empty texts are a rename.
TEST(ChooseOperation, DeleteBoxAndExactFolderTexts)
{
    struct Case
    {
        bool deleteOld;
        const char* source;
        const char* destination;
        ConversionOperation expected;
    };
    const Case cases[] = {
        {false, "/data", "/data", opCopy}, {false, "/data", "/other", opCopy}, {true, "/data", "/data", opRename},
        {true, "/data", "/other", opMove}, {true, "/data", "/data/", opMove},  {true, "/data", "/Data", opMove},
        {true, "", "", opRename},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseOperation(c.deleteOld, c.source, c.destination), c.expected)
            << c.deleteOld << " " << c.source << " " << c.destination;
    }
}

// Source folder "src" and destination "dst" under a temporary folder; every file starts with
// the same old modification time so that a change shows.
class RunFixture : public ::testing::Test
{
protected:
    static constexpr std::time_t kOldSeconds = 978'307'200; // 2001-01-01 UTC

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so nothing is made or changed
        // without a temporary folder.
        ASSERT_FALSE(root.path().empty());
        ::mkdir(src.c_str(), 0755);
        ::mkdir(dst.c_str(), 0755);
    }

    // The time has to be set after the bytes are written, because writing sets the modification
    // time to now.
    void put(const std::string& path, const std::string& bytes)
    {
        test::writeFile(path, bytes);
        test::setModificationTime(path, kOldSeconds);
    }

    // The size is only what the row claims; most tests put far fewer bytes in the file itself.
    static FileEntry file(const std::string& name) { return test::fileRow(name, 1024, kOldCreated, kOldModified); }
    static FileEntry folder(const std::string& name) { return test::folderRow(name, kOldCreated, kOldModified); }
    static NewNameEntry newName(const std::string& name) { return test::newNameRow(name, kNewCreated, kNewModified); }

    // Fills in everything but the rows: the caller still has to add targets and newNames. The
    // modification time is switched on, and its value is the same moment as the text in
    // kNewModified.
    ConversionRequest request(ConversionOperation operation, const std::string& destination) const
    {
        ConversionRequest r;
        r.sourceFolder = src;
        r.destinationFolder = destination;
        r.operation = operation;
        r.ckboxUTime = true;
        r.newCreationTime = test::dateTime(2009, 1, 2, 3, 4, 5);
        r.newModificationTime = test::dateTime(2009, 1, 2, 3, 4, 5);
        return r;
    }

    // The same moment as kOldSeconds, written out in UTC, so rows and files agree about the old
    // time.
    static constexpr const char* kOldCreated = "2001/01/01 00:00:00";
    static constexpr const char* kOldModified = "2001/01/01 00:00:00";
    static constexpr const char* kNewCreated = "2009/01/02 03:04:05";
    static constexpr const char* kNewModified = "2009/01/02 03:04:05";

    // Must stay above src and dst: members are initialised in the order of declaration, and both
    // paths are built from root.
    TempFolder root;
    const std::string src = root / "src";
    const std::string dst = root / "dst";
};

// Which path a case uses as its destination. It is kept symbolic because the real paths exist only
// once the case has its own temporary folder.
enum class Destination { other, same, missing, regularFile };

struct FileState
{
    const char* path;  // under the temporary folder; ending in "/" for a folder
    const char* bytes; // nullptr: must not exist
};

bool isFolderPath(const char* path)
{
    return std::string_view(path).ends_with('/');
}

// One conversion of a single row, with the files to make first and the state to find afterwards.
// The logged operation is held apart from the requested one because they can differ: the folder
// cases log 1 whether copy or move was asked for.
struct RunCase
{
    const char* title;
    ConversionOperation operation;
    Destination destination;
    bool isFolder;
    const char* oldName;
    const char* newName;
    std::vector<FileState> before;
    std::vector<FileState> after;
    bool success;
    int loggedOperation;
};

TEST_F(RunFixture, EachOperationSucceedsOrFailsWithoutLosingAnything)
{
    // In the failing cases the source must survive, and so must whatever stood in the way. Some
    // cases add a file just to rule out another cause: "src/sub/c" makes the folder sub exist, so
    // the new name "sub/b" can only fail because of its slash. For "../b" the place to watch is
    // "b" beside src and dst, where a plain joining of the paths would have put the copy. A folder
    // is moved even under copy, so "src/sub" has to be gone.
    const RunCase cases[] = {
        {"copy",
         opCopy,
         Destination::other,
         false,
         "a",
         "b",
         {{"src/a", "A"}},
         {{"src/a", "A"}, {"dst/b", "A"}},
         true,
         0},
        {"copy onto an existing file",
         opCopy,
         Destination::other,
         false,
         "a",
         "b",
         {{"src/a", "A"}, {"dst/b", "OLD"}},
         {{"src/a", "A"}, {"dst/b", "OLD"}},
         false,
         0},
        {"copy of a missing file", opCopy, Destination::other, false, "a", "b", {}, {{"dst/b", nullptr}}, false, 0},
        {"copy into a missing folder",
         opCopy,
         Destination::missing,
         false,
         "a",
         "b",
         {{"src/a", "A"}},
         {{"src/a", "A"}, {"missing", nullptr}},
         false,
         0},
        {"copy into a path that is a file",
         opCopy,
         Destination::regularFile,
         false,
         "a",
         "b",
         {{"src/a", "A"}, {"blocker", "X"}},
         {{"src/a", "A"}, {"blocker", "X"}},
         false,
         0},
        {"copy beside itself under its own name",
         opCopy,
         Destination::same,
         false,
         "a",
         "a",
         {{"src/a", "A"}},
         {{"src/a", "A"}},
         false,
         0},
        {"rename",
         opRename,
         Destination::same,
         false,
         "a",
         "b",
         {{"src/a", "A"}},
         {{"src/a", nullptr}, {"src/b", "A"}},
         true,
         1},
        {"rename onto an existing file",
         opRename,
         Destination::same,
         false,
         "a",
         "b",
         {{"src/a", "A"}, {"src/b", "B"}},
         {{"src/a", "A"}, {"src/b", "B"}},
         false,
         1},
        {"rename of a missing file", opRename, Destination::same, false, "a", "b", {}, {{"src/b", nullptr}}, false, 1},
        {"move",
         opMove,
         Destination::other,
         false,
         "a",
         "b",
         {{"src/a", "A"}},
         {{"src/a", nullptr}, {"dst/b", "A"}},
         true,
         2},
        {"move onto an existing file",
         opMove,
         Destination::other,
         false,
         "a",
         "b",
         {{"src/a", "A"}, {"dst/b", "OLD"}},
         {{"src/a", "A"}, {"dst/b", "OLD"}},
         false,
         2},
        {"move into a missing folder",
         opMove,
         Destination::missing,
         false,
         "a",
         "b",
         {{"src/a", "A"}},
         {{"src/a", "A"}},
         false,
         2},
        {"move into a path that is a file",
         opMove,
         Destination::regularFile,
         false,
         "a",
         "b",
         {{"src/a", "A"}, {"blocker", "X"}},
         {{"src/a", "A"}, {"blocker", "X"}},
         false,
         2},
        {"folder under copy is moved",
         opCopy,
         Destination::other,
         true,
         "sub",
         "sub2",
         {{"src/sub/f", "F"}},
         {{"src/sub", nullptr}, {"dst/sub2/f", "F"}},
         true,
         1},
        {"folder onto an existing folder",
         opMove,
         Destination::other,
         true,
         "sub",
         "sub2",
         {{"src/sub/f", "F"}, {"dst/sub2/", ""}},
         {{"src/sub/f", "F"}, {"dst/sub2/", ""}, {"dst/sub2/f", nullptr}},
         false,
         1},
        {"new name with a slash",
         opRename,
         Destination::same,
         false,
         "a",
         "sub/b",
         {{"src/a", "A"}, {"src/sub/c", "C"}},
         {{"src/a", "A"}, {"src/sub/b", nullptr}},
         false,
         1},
        {"new name with a slash under copy",
         opCopy,
         Destination::other,
         false,
         "a",
         "../b",
         {{"src/a", "A"}},
         {{"src/a", "A"}, {"b", nullptr}},
         false,
         0},
        {"empty new name", opCopy, Destination::other, false, "a", "", {{"src/a", "A"}}, {{"src/a", "A"}}, false, 0},
        {"new name ..", opRename, Destination::same, false, "a", "..", {{"src/a", "A"}}, {{"src/a", "A"}}, false, 1},
        {"new name .", opMove, Destination::other, false, "a", ".", {{"src/a", "A"}}, {{"src/a", "A"}}, false, 2},
        {"old name reaching into a subfolder",
         opRename,
         Destination::same,
         false,
         "sub/f",
         "g",
         {{"src/sub/f", "F"}},
         {{"src/sub/f", "F"}, {"src/g", nullptr}},
         false,
         1},
    };

    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case gets a folder of its own in place of the fixture's, so leftovers of one case
        // cannot decide the next.
        TempFolder caseRoot;
        const std::string caseSrc = caseRoot / "src";
        const std::string caseDst = caseRoot / "dst";
        ::mkdir(caseSrc.c_str(), 0755);
        ::mkdir(caseDst.c_str(), 0755);
        for (const FileState& f : c.before) {
            const std::string path = caseRoot / f.path;
            // The parent of a path ending in a slash is the folder itself: "dst/sub2/" gives
            // "dst/sub2", so this call alone makes the folder, and only files go on to put().
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            if (!isFolderPath(f.path)) {
                put(path, f.bytes);
            }
        }
        std::string destination = caseDst;
        // The missing folder is deliberately not made here, and "blocker" is a file only because
        // the case lists it in its before state.
        switch (c.destination) {
        case Destination::other:
            break;
        case Destination::same:
            destination = caseSrc;
            break;
        case Destination::missing:
            destination = caseRoot / "missing";
            break;
        case Destination::regularFile:
            destination = caseRoot / "blocker";
            break;
        }

        ConversionRequest r = request(c.operation, destination);
        // request() filled in the fixture's source folder, which has to be replaced by the one of
        // this case.
        r.sourceFolder = caseSrc;
        r.targets = {c.isFolder ? folder(c.oldName) : file(c.oldName)};
        r.newNames = {newName(c.newName)};
        const ConversionResult result = ExecuteConversion(r);

        // Fatal, because the next line takes the first row and an empty log would have none.
        ASSERT_EQ(result.log.size(), 1u);
        const LogEntry& row = result.log[0];
        EXPECT_EQ(row.Operation, std::to_string(c.loggedOperation));
        // Success is five spaces, as wide as "ERROR", which keeps the columns of the log in line.
        EXPECT_EQ(row.ResultText, c.success ? "     " : "ERROR");
        EXPECT_EQ(row.TimeMode, c.success ? "2" : "0");
        EXPECT_EQ(row.OldPath, caseSrc + "/" + c.oldName);
        // The logged path is the plain joining of folder and name, not a tidied one: the new name
        // "../b" is logged as the destination followed by "/../b".
        EXPECT_EQ(row.NewPath, destination + "/" + c.newName);
        EXPECT_EQ(result.failures, c.success ? 0 : 1);

        for (const FileState& f : c.after) {
            const std::string path = caseRoot / f.path;
            // Has to come before the other checks, since a null pointer must not reach the string
            // comparisons below.
            if (f.bytes == nullptr) {
                EXPECT_FALSE(test::exists(path)) << f.path;
                continue;
            }
            if (isFolderPath(f.path)) {
                EXPECT_TRUE(std::filesystem::is_directory(path)) << f.path;
                continue;
            }
            EXPECT_EQ(test::readFile(path), f.bytes) << f.path;
            // A file listed with the same path and bytes before and after was not meant to be
            // touched, so its old modification time must still be there. This catches a target
            // that was rewritten with equal content, or a source whose time was changed by a copy.
            const bool untouched = std::any_of(c.before.begin(), c.before.end(), [&](const FileState& b) {
                return std::string(b.path) == f.path && std::string(b.bytes) == f.bytes;
            });
            if (untouched) {
                EXPECT_EQ(test::statOf(path).st_mtim.tv_sec, kOldSeconds) << f.path;
            }
        }
        if (c.success) {
            // Reads the time from the disk at the logged path, so it also shows that the log names
            // the real result. For a moved folder this is the folder's own time.
            EXPECT_EQ(test::modificationText(row.NewPath), kNewModified);
        }
    }
}

TEST_F(RunFixture, DestinationWithoutWriteRightFails)
{
    put(src + "/a", "A");
    ::chmod(dst.c_str(), 0555);
    // Made after the files are set up and gone at the end of the test body, before the fixture
    // removes its folder. Without it, root would write into the 0555 folder and the move would
    // succeed.
    const test::WithoutPermissionBypass guard;
    ZENKARU_SKIP_UNLESS_PERMISSIONS_APPLY(guard);
    ConversionRequest r = request(opMove, dst);
    r.targets = {file("a")};
    r.newNames = {newName("b")};
    const ConversionResult result = ExecuteConversion(r);
    EXPECT_EQ(result.failures, 1);
    EXPECT_EQ(test::readFile(src + "/a"), "A");
    EXPECT_FALSE(test::exists(dst + "/b"));
}

// Linux file systems take no creation time: the log says only what was written, and shows the
// creation time the entry really has.
TEST_F(RunFixture, TimeModeLogsWhatWasWrittenAndTheRealCreationTime)
{
    struct Case
    {
        bool creation;
        bool modification;
        const char* loggedMode;
        bool modificationWritten;
    };
    // Asking for the creation time alone logs "0", the same as asking for nothing, and asking for
    // both logs "2", the same as the modification time alone.
    const Case cases[] = {
        {false, false, "0", false},
        {true, false, "0", false},
        {false, true, "2", true},
        {true, true, "2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loggedMode);
        // Made anew for each case, because the rename takes "a" away and the end of the loop
        // deletes "b".
        put(src + "/a", "A");
        ConversionRequest r = request(opRename, src);
        r.ckboxCTime = c.creation;
        r.ckboxUTime = c.modification;
        r.targets = {file("a")};
        r.newNames = {newName("b")};
        const ConversionResult result = ExecuteConversion(r);
        ASSERT_EQ(result.log.size(), 1u);
        EXPECT_EQ(result.log[0].TimeMode, c.loggedMode);
        EXPECT_EQ(test::modificationText(src + "/b"), c.modificationWritten ? kNewModified : kOldModified);
        // When a creation time was asked for, the log must show the one read from the file;
        // otherwise it repeats the text of the new name's row.
        EXPECT_EQ(result.log[0].NewCreated, c.creation ? test::creationText(src + "/b") : kNewCreated);
        ::unlink((src + "/b").c_str());
    }
}

// Each file its own times (its shooting date); a row without readable texts is given none rather
// than another row's, and the log says so.
TEST_F(RunFixture, RowTimesGiveEachFileItsOwn)
{
    put(src + "/a", "A");
    put(src + "/b", "B");
    put(src + "/c", "C");
    ConversionRequest r = request(opRename, src);
    r.rowTimes = true;
    r.targets = {file("a"), file("b"), file("c")};
    // The third row has no time texts. Its file must keep the 2001 time, and get neither the 2023
    // time of the row before nor the 2009 time that request() put in for the whole run.
    r.newNames = {test::newNameRow("x", "2024/05/03 10:11:12", "2024/05/03 10:11:12"),
                  test::newNameRow("y", "2023/01/02 03:04:05", "2023/01/02 03:04:05"), test::newNameRow("z")};
    const ConversionResult result = ExecuteConversion(r);
    ASSERT_EQ(result.log.size(), 3u);
    EXPECT_EQ(test::modificationText(src + "/x"), "2024/05/03 10:11:12");
    EXPECT_EQ(test::modificationText(src + "/y"), "2023/01/02 03:04:05");
    EXPECT_EQ(test::modificationText(src + "/z"), kOldModified);
    EXPECT_EQ(result.log[0].TimeMode, "2");
    EXPECT_EQ(result.log[1].NewModified, "2023/01/02 03:04:05");
    EXPECT_EQ(result.log[2].TimeMode, "0");
}

TEST_F(RunFixture, FileNamedLikeAFolderKindIsCopied)
{
    put(src + "/a.FileFolder", "A");
    ConversionRequest r = request(opCopy, dst);
    // The row is a file row, although its name ends like a kind of folder. Taken for a folder, it
    // would be moved and logged as 1; here the source has to stay and the log has to say 0.
    r.targets = {test::fileRow("a.FileFolder", 1024, kOldCreated, kOldModified)};
    r.newNames = {newName("b")};
    const ConversionResult result = ExecuteConversion(r);
    ASSERT_EQ(result.log.size(), 1u);
    EXPECT_EQ(result.log[0].Operation, "0");
    EXPECT_EQ(result.log[0].OperationText, "COPY  ");
    EXPECT_EQ(test::readFile(src + "/a.FileFolder"), "A");
    EXPECT_EQ(test::readFile(dst + "/b"), "A");
}

// Five rows: a placeholder, and one copy that finds its target taken.
TEST_F(RunFixture, FiveRowRunGivesItsSummaryAndLogFileByteForByte)
{
    // Each file holds its own name as content. "B" is taken in the destination beforehand, so the
    // copy of "b" is the one that fails.
    for (const char* name : {"a", "b", "c", "d"}) {
        put(src + "/" + name, name);
    }
    put(dst + "/B", "taken");
    ConversionRequest r = request(opCopy, dst);
    r.ckboxCTime = true;
    // The placeholder sits in second place and uses up the new name "2". Were it skipped without
    // its partner, "b" would be paired with "2" and all later rows would shift.
    r.targets = {file("a"), FileEntry{}, file("b"), file("c"), file("d")};
    r.newNames = {newName("A"), newName("2"), newName("B"), newName("C"), newName("D")};
    int steps = 0;
    const ConversionResult result = ExecuteConversion(r, [&] { ++steps; });

    // The callback runs once per row, placeholder included. Of the 5 rows, 1 is a placeholder,
    // which leaves 4 to handle; 1 of them fails, so 3 are converted, as the summary text says.
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(result.rows, 5);
    EXPECT_EQ(result.placeholders, 1);
    EXPECT_EQ(result.failures, 1);
    EXPECT_EQ(RunSummaryText(result), "処理対象 4 件    変換済 3 件    未変換 1 件");
    ASSERT_EQ(result.log.size(), 4u);

    const std::string times = "\t2001/01/01 00:00:00\t2001/01/01 00:00:00\t";
    // Used for the failed row: no new file was made whose creation time could be read, so the
    // row's own new texts are logged.
    const std::string newTimes = "\t2009/01/02 03:04:05\t2009/01/02 03:04:05\r\n";
    // The copies' creation time is the moment they were made: no other could be given them.
    const auto made = [&](const char* name) {
        return "\t" + test::creationText(dst + "/" + name) + "\t2009/01/02 03:04:05\r\n";
    };
    // Each line is the operation number, its text padded to six characters, the result in five and
    // the time mode, with single spaces between them; then come the paths and times, parted by
    // tabs, and a CR LF. After "COPY" a success therefore shows nine spaces: two of padding, one
    // between, five of result, one between.
    const std::string expected = "0 COPY         2 " + src + "/a" + times + dst + "/A" + made("A") + //
                                 "0 COPY   ERROR 0 " + src + "/b" + times + dst + "/B" + newTimes +  //
                                 "0 COPY         2 " + src + "/c" + times + dst + "/C" + made("C") + //
                                 "0 COPY         2 " + src + "/d" + times + dst + "/D" + made("D");
    // The name is made from the date and time with zeros filled in: 5 January 2024, 09:03:07
    // becomes 20240105090307.
    const std::string logPath = root / LogFileName(test::dateTime(2024, 1, 5, 9, 3, 7));
    ASSERT_FALSE(WriteLogFile(logPath, result.log));
    EXPECT_EQ(logPath, root / "20240105090307Zenkaru.log");
    EXPECT_EQ(test::readFile(logPath), expected);
    // The file that was in the way must still have its old content.
    EXPECT_EQ(test::readFile(dst + "/B"), "taken");
}

TEST_F(RunFixture, OnlyPlaceholdersGiveAnEmptyLog)
{
    ConversionRequest r = request(opRename, src);
    r.targets = {FileEntry{}, FileEntry{}};
    r.newNames = {newName("1"), newName("2")};
    int steps = 0;
    const ConversionResult result = ExecuteConversion(r, [&] { ++steps; });
    // Placeholders still advance the progress, one step each, although they leave neither a log
    // row nor a count in the summary.
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(result.log.empty());
    EXPECT_EQ(RunSummaryText(result), "処理対象 0 件    変換済 0 件    未変換 0 件");
}

// Lists of different lengths cannot be paired row by row: every real row fails untouched.
TEST_F(RunFixture, ListsOfDifferentLengthsTouchNoFile)
{
    // Three targets meet one name and then four, so both a list that is too short and one that is
    // too long are covered.
    for (std::size_t newNameCount : {1u, 4u}) {
        SCOPED_TRACE(newNameCount);
        put(src + "/a", "A");
        put(src + "/b", "B");
        ConversionRequest r = request(opRename, src);
        r.targets = {file("a"), FileEntry{}, file("b")};
        for (std::size_t i = 0; i < newNameCount; ++i) {
            r.newNames.push_back(newName("n" + std::to_string(i)));
        }
        int steps = 0;
        const ConversionResult result = ExecuteConversion(r, [&] { ++steps; });
        // Progress and the placeholder count go on as in a normal run; only the two real rows
        // become failures.
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(result.placeholders, 1);
        EXPECT_EQ(result.failures, 2);
        ASSERT_EQ(result.log.size(), 2u);
        for (const LogEntry& row : result.log) {
            EXPECT_EQ(row.ResultText, "ERROR");
            EXPECT_EQ(row.TimeMode, "0");
        }
        EXPECT_EQ(test::readFile(src + "/a"), "A");
        EXPECT_EQ(test::readFile(src + "/b"), "B");
        // n0 is the name the first row would have got if rows had been paired as far as the
        // shorter list reaches.
        EXPECT_FALSE(test::exists(src + "/n0"));
    }
}

// Which file each row was, as the caller's listing told it, is what the journal records; a row
// whose listed file is on another device or is a folder (its size is no row's) is looked at anew.
TEST_F(RunFixture, ListedFilesGoIntoTheJournalAndTheRestAreLookedAt)
{
    // Exactly the 1024 bytes that file() states in the rows, so the listed size and the row agree
    // for both files.
    put(src + "/a", std::string(1024, 'a'));
    put(src + "/b", std::string(1024, 'b'));
    ::mkdir((src + "/f").c_str(), 0755);
    const auto identityOf = [](const std::string& path) {
        struct stat st = {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        // Times are whole nanoseconds since 1970: seconds times 1,000,000,000 plus the rest. The
        // 2001 time becomes 978,307,200,000,000,000, which fits in 64 bits.
        return FileIdentity{st.st_dev, st.st_ino, static_cast<std::uint64_t>(st.st_size),
                            st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec,
                            st.st_ctim.tv_sec * 1'000'000'000LL + st.st_ctim.tv_nsec};
    };
    ConversionRequest r = request(opRename, src);
    r.targets = {file("a"), file("b"), folder("f")};
    r.newNames = {newName("x"), newName("y"), newName("g")};
    FileIdentity told = identityOf(src + "/a");
    told.inode += 1'000'000; // not the file's own: only the listing can have said it
    // Only the device is changed. The journal must then hold the real identity of "b", which
    // proves that the file was looked at again.
    FileIdentity elsewhere = identityOf(src + "/b");
    elsewhere.device += 1;
    // Given a false inode like the first row, but for a folder, so here the false value must not
    // reach the journal.
    FileIdentity folderTold = identityOf(src + "/f");
    folderTold.inode += 1'000'000;
    // Has to be collected before the run, while the old names still exist. A rename within one
    // folder keeps device and inode, so the values remain right afterwards.
    const std::vector<FileIdentity> expected = {told, identityOf(src + "/b"), identityOf(src + "/f")};
    r.listedFiles.assign(3);
    // Each identity is stored under its row's position, together with the row it was listed for.
    r.listedFiles.set(0, told, r.targets[0]);
    r.listedFiles.set(1, elsewhere, r.targets[1]);
    r.listedFiles.set(2, folderTold, r.targets[2]);

    const std::string journalPath = root / "journal";
    RunJournal journal;
    ASSERT_FALSE(journal.create(journalPath));
    const ConversionResult result = ExecuteConversion(r, journal);
    ASSERT_EQ(result.failures, 0);
    const std::optional<RunRecord> record = ParseRunRecord(test::readFile(journalPath).value());
    ASSERT_TRUE(record);
    // Fatal, so that the loop below cannot index past the end of a shorter list.
    ASSERT_EQ(record->identities.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(record->identities[i]) << i;
        // The journal names a file by its device and inode.
        EXPECT_EQ(record->identities[i]->made.device, expected[i].device) << i;
        EXPECT_EQ(record->identities[i]->made.inode, expected[i].inode) << i;
    }
}

} // namespace
} // namespace zenkaru
