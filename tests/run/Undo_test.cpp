/*
 * Runs real conversions on small files in a temporary folder, hands the resulting log to
 * UndoConversion, and checks the disk, the counts and the log afterwards. The fixture's putFiles
 * and run set up the state, and result.log carries it from the run to the undo, which may empty
 * it. Between the two, several tests change a file or a log row to block the way back. Since
 * putFiles writes each file's own name into it, reading a file tells which one ended up under a
 * name. The identities of a run are passed along where undo has to delete a copy.
 */
#include "run/Undo.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "run/ConversionRun.h"
#include "run/ResultLog.h"
#include "run/RunMessages.h"
#include "support/Files.h"
#include "support/TempFolder.h"
#include "support/Times.h"
#include "support/Rows.h"

namespace zenkaru {
namespace {

using test::TempFolder;

// The arguments follow the order of the text: rows, skipped, succeeded, failed. The last three add
// up to the first, as in 5 = 1 + 3 + 1.
std::string message(int rows, int skipped, int succeeded, int failed)
{
    return "ファイル名を元に戻しました。\r\n\r\n処理対象 " + std::to_string(rows) + " 件\r\nスキップ " +
           std::to_string(skipped) + " 件\r\n変換成功 " + std::to_string(succeeded) + " 件\r\n変換失敗 " +
           std::to_string(failed) + " 件";
}

class UndoFixture : public ::testing::Test
{
protected:
    // The target list shows a time other than the file's, so that putting it back shows.
    static constexpr const char* kListedTime = "2002/03/04 05:06:07";

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on paths
        // built from an empty root.
        ASSERT_FALSE(root.path().empty());
        ::mkdir(src.c_str(), 0755);
        ::mkdir(dst.c_str(), 0755);
    }

    // Each file holds its own name.
    void putFiles(const std::vector<std::string>& names) const
    {
        for (const std::string& name : names) {
            test::writeFile(src + "/" + name, name);
            // A fixed time that differs from both kListedTime and the new time set in run(), so a
            // later check can tell which of the three a file carries.
            test::setModificationTime(src + "/" + name, 978'307'200);
        }
    }

    // Pairs oldNames[i] with newNames[i], so both lists need the same length and order. The
    // folders flag applies to the whole call, not to single rows.
    ConversionResult run(ConversionOperation operation, const std::string& destination,
                         const std::vector<std::string>& oldNames, const std::vector<std::string>& newNames,
                         bool folders = false) const
    {
        ConversionRequest r;
        r.sourceFolder = src;
        r.destinationFolder = destination;
        r.operation = operation;
        // The run stamps the new time on what it renames or moves, which leaves undo a time to put
        // back.
        r.ckboxUTime = true;
        r.newModificationTime = test::dateTime(2009, 1, 2, 3, 4, 5);
        for (const std::string& name : oldNames) {
            r.targets.push_back(folders ? test::folderRow(name, kListedTime, kListedTime)
                                        : test::fileRow(name, 1024, kListedTime, kListedTime));
        }
        for (const std::string& name : newNames) {
            r.newNames.push_back(test::newNameRow(name, "2009/01/02 03:04:05", "2009/01/02 03:04:05"));
        }
        return ExecuteConversion(r);
    }

    // Must stay declared before src and dst: members are initialised in declaration order and both
    // paths are built from root.
    TempFolder root;
    const std::string src = root / "src";
    const std::string dst = root / "dst";
};

// A copy is deleted and its original left alone, times included: the run never changed them.
TEST_F(UndoFixture, EachOperationIsReversedAndItsTimesPutBack)
{
    // With sameFolder the destination is src itself; with folder, "a" is a folder holding one file
    // instead of a plain file.
    struct Case
    {
        const char* title;
        ConversionOperation operation;
        bool sameFolder;
        bool folder;
    };
    const Case cases[] = {
        {"copy to another folder", opCopy, false, false},
        {"copy beside itself", opCopy, true, false},
        {"rename", opRename, true, false},
        {"move", opMove, false, false},
        {"folder under copy", opCopy, false, true},
        {"folder under move", opMove, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string destination = c.sameFolder ? src : dst;
        if (c.folder) {
            ::mkdir((src + "/a").c_str(), 0755);
            test::writeFile(src + "/a/inner", "inner");
        } else {
            putFiles({"a"});
        }
        // Taken before the run, as a copied file's original has to keep exactly this time.
        const std::string ownTime = test::modificationText(src + "/a");
        ConversionResult result = run(c.operation, destination, {"a"}, {"b"}, c.folder);
        ASSERT_EQ(result.failures, 0);
        ASSERT_TRUE(test::exists(destination + "/b"));

        // The identities are needed for the copy cases, since undo leaves a copy alone when it has
        // just the log.
        const UndoResult undo = UndoConversion(result.log, result.identities);
        EXPECT_FALSE(undo.stopped);
        EXPECT_EQ(UndoResultText(undo), message(1, 0, 1, 0));
        EXPECT_TRUE(result.log.empty());
        EXPECT_FALSE(test::exists(destination + "/b"));
        // A folder row gets its listed time back even under opCopy, so only the copy of a plain
        // file expects the original's own time.
        const bool copiedFile = c.operation == opCopy && !c.folder;
        EXPECT_EQ(test::modificationText(src + "/a"), copiedFile ? ownTime : kListedTime);
        EXPECT_EQ(test::readFile(c.folder ? src + "/a/inner" : src + "/a"), c.folder ? "inner" : "a");
        // Clears the way for the next case, which makes "a" again as a file or a folder. The check
        // above has already shown that "b" is gone.
        std::filesystem::remove_all(src + "/a");
    }
}

// Undo must not overwrite: when another file sits at the old path, the row counts as failed and
// both files keep their contents.
TEST_F(UndoFixture, ReversalFailsWhenTheWayBackIsBlockedAndBothFilesStay)
{
    struct Case
    {
        const char* title;
        ConversionOperation operation;
        bool sameFolder;
    };
    const Case cases[] = {
        {"move, old path taken again", opMove, false},
        {"rename, old path taken again", opRename, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string destination = c.sameFolder ? src : dst;
        putFiles({"a"});
        ConversionResult result = run(c.operation, destination, {"a"}, {"b"});
        ASSERT_EQ(result.failures, 0);
        // The run has taken "a" away, so this makes a second, unrelated file at the path undo
        // wants to return to.
        test::writeFile(src + "/a", "new a");

        const UndoResult undo = UndoConversion(result.log);
        EXPECT_EQ(undo.failed, 1);
        EXPECT_EQ(UndoResultText(undo), message(1, 0, 0, 1));
        EXPECT_EQ(test::readFile(src + "/a"), "new a");
        EXPECT_EQ(test::readFile(destination + "/b"), "a");
        // A failed reversal leaves the run's time in place too; the old time is not put on a file
        // that did not go back.
        EXPECT_EQ(test::modificationText(destination + "/b"), "2009/01/02 03:04:05");
        ::unlink((src + "/a").c_str());
        ::unlink((destination + "/b").c_str());
    }
}

// Walking last to first frees each name before the file that had it comes back.
TEST_F(UndoFixture, ChainsOfRenamesComeBackWhole)
{
    struct Case
    {
        std::vector<std::string> oldNames;
        std::vector<std::string> newNames;
    };
    // In the first case b becomes x, then a becomes b. Undo takes b back to a first, which frees b
    // for x. The other way round, x would find b still taken.
    const Case cases[] = {
        {{"b", "a"}, {"x", "b"}},
        {{"c", "b", "a"}, {"d", "c", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldNames.size());
        putFiles(c.oldNames);
        ConversionResult result = run(opRename, src, c.oldNames, c.newNames);
        ASSERT_EQ(result.failures, 0);
        // Makes sure the chain itself worked before undo is judged: the file now called
        // newNames[i] must still hold its old name as content.
        for (std::size_t i = 0; i < c.oldNames.size(); ++i) {
            ASSERT_EQ(test::readFile(src + "/" + c.newNames[i]), c.oldNames[i]);
        }

        const UndoResult undo = UndoConversion(result.log);
        const int count = static_cast<int>(c.oldNames.size());
        EXPECT_EQ(UndoResultText(undo), message(count, 0, count, 0));
        for (const std::string& name : c.oldNames) {
            EXPECT_EQ(test::readFile(src + "/" + name), name);
        }
        // The first new name is the one name in the chain that is not also an old name, so it has
        // to be free at the end.
        EXPECT_FALSE(test::exists(src + "/" + c.newNames.front()));
        // The next case reuses the same names, so it starts from an empty source folder.
        std::filesystem::remove_all(src);
        ::mkdir(src.c_str(), 0755);
    }
}

TEST_F(UndoFixture, FiveRowsWithASkipAndAFailureAndThenASecondUndo)
{
    // "B" is there beforehand so that renaming b to B fails, while the other four rows succeed.
    // This relies on a file system that tells upper and lower case apart.
    putFiles({"a", "b", "c", "d", "e", "B"});
    ConversionResult result = run(opRename, src, {"a", "b", "c", "d", "e"}, {"A", "B", "C", "D", "E"});
    // With D gone, undo has nothing to take back to d. The row of b, which the run never renamed,
    // is skipped, and a, c and e come back: 1 failed, 1 skipped, 3 succeeded.
    ASSERT_EQ(result.failures, 1);
    ::unlink((src + "/D").c_str());

    const UndoResult undo = UndoConversion(result.log);
    EXPECT_EQ(undo.rows, 5);
    EXPECT_EQ(undo.skipped, 1);
    EXPECT_EQ(undo.failed, 1);
    EXPECT_EQ(UndoResultText(undo),
              "ファイル名を元に戻しました。\r\n\r\n処理対象 5 件\r\nスキップ 1 件\r\n変換成功 3 件\r\n変換失敗 1 件");
    // The log is emptied even though one row failed, so that row can't be tried again from it.
    EXPECT_TRUE(result.log.empty());
    for (const char* name : {"a", "b", "c", "e", "B"}) {
        EXPECT_EQ(test::readFile(src + "/" + name), name);
    }

    // An empty log is no error: the second undo reports zeros and must not touch B, which was
    // never the run's file.
    const UndoResult again = UndoConversion(result.log);
    EXPECT_EQ(UndoResultText(again), message(0, 0, 0, 0));
    EXPECT_EQ(test::readFile(src + "/B"), "B");
}

TEST_F(UndoFixture, UnreadableOldTimeStopsAtItsRowAndKeepsTheRows)
{
    // The planned order reads every time first and touches nothing; last to first stops at the row,
    // with the rows after it already reversed.
    for (const UndoOrder order : {UndoOrder::Planned, UndoOrder::LastToFirst}) {
        const bool planned = order == UndoOrder::Planned;
        SCOPED_TRACE(planned ? "planned" : "last to first");
        putFiles({"a", "b", "c"});
        ConversionResult result = run(opRename, src, {"a", "b", "c"}, {"A", "B", "C"});
        ASSERT_EQ(result.failures, 0);
        // February has no 30th day, so the text has the right shape but can't be turned into a
        // time. It sits in the middle row so that there is a row on either side of it.
        result.log[1].OldModified = "2002/02/30 00:00:00";
        const std::vector<LogEntry> kept = result.log;

        // No identities are needed for renames, so an empty set is passed just to reach the order
        // argument.
        const UndoResult undo = UndoConversion(result.log, {}, order);
        EXPECT_TRUE(undo.stopped);
        EXPECT_EQ(undo.badText, "2002/02/30 00:00:00");
        // The rows stay whole in both orders, including the last one, which last to first has
        // already reversed on disk.
        EXPECT_EQ(result.log, kept);
        // Last to first reverses row 2, C to c, before it meets the bad row 1. The planned order
        // finds the bad time before any rename, so C stays.
        EXPECT_EQ(test::readFile(src + (planned ? "/C" : "/c")), "c");
        EXPECT_EQ(test::readFile(src + "/B"), "b");
        EXPECT_EQ(test::readFile(src + "/A"), "a");
        // Either C or c exists here depending on the order, so both are removed and one of the two
        // calls simply finds nothing.
        for (const char* name : {"A", "B", "C", "c"}) {
            ::unlink((src + "/" + name).c_str());
        }
    }
}

TEST(Undo, UnknownOperationCountsAsFailed)
{
    TempFolder folder;
    test::writeFile(folder / "new", "x");
    std::vector<LogEntry> rows;
    // The three rows share the same paths, so if undo took any of them for a known operation,
    // "new" would turn into "old" and the last two checks would show it.
    for (const char* operation : {"7", "", "x"}) {
        rows.push_back({operation, "RENAME", "     ", "0", folder / "old", "2001/01/01 00:00:00", "2001/01/01 00:00:00",
                        folder / "new", "", ""});
    }
    const UndoResult undo = UndoConversion(rows);
    EXPECT_EQ(undo.failed, 3);
    EXPECT_EQ(UndoResultText(undo), message(3, 0, 0, 3));
    EXPECT_EQ(test::readFile(folder / "new"), "x");
    EXPECT_FALSE(test::exists(folder / "old"));
}

TEST_F(UndoFixture, RowsReadBackFromASavedLogUndoTheRun)
{
    putFiles({"b", "a"});
    // A chain again, this time across folders: dst/b holds the old a, and dst/x the old b.
    const ConversionResult result = run(opMove, dst, {"b", "a"}, {"x", "b"});
    ASSERT_EQ(result.failures, 0);
    const std::string logPath = root / "saved.log";
    ASSERT_FALSE(WriteLogFile(logPath, result.log));

    auto rows = ParseLogText(test::readFile(logPath).value());
    ASSERT_TRUE(rows);
    // The saved text must lose nothing, since undo works from these rows alone in the next step.
    EXPECT_EQ(*rows, result.log);
    const UndoResult undo = UndoConversion(*rows);
    EXPECT_EQ(UndoResultText(undo), message(2, 0, 2, 0));
    EXPECT_EQ(test::readFile(src + "/a"), "a");
    EXPECT_EQ(test::readFile(src + "/b"), "b");
    EXPECT_FALSE(test::exists(dst + "/x"));
    EXPECT_FALSE(test::exists(dst + "/b"));
}

// A copy may be the only file left, or hold edits made since the run: undo deletes it only while
// its original is the very file it was copied from and both are as the run left them. A log that
// can't tell which files it made (a saved log, a hand-made one) never deletes: before, a one-row
// hand-made log deleted any file whose time it knew, and an original replaced by another file of the
// same name made undo delete the only copy of the old content.
TEST_F(UndoFixture, ACopyIsDeletedOnlyWhileItsOriginalIsThereAndItIsUnchanged)
{
    struct Case
    {
        const char* title;
        // Changes the disk between the run and the undo; both arguments are full paths.
        void (*after)(const std::string& original, const std::string& copy);
        bool withFacts; // which files the run made and copied, or only the log's text
        bool deleted;
    };
    const Case cases[] = {
        {"unchanged", [](const std::string&, const std::string&) {}, true, true},
        {"unchanged, saved log: left", [](const std::string&, const std::string&) {}, false, false},
        {"original deleted", [](const std::string& original, const std::string&) { ::unlink(original.c_str()); }, true,
         false},
        {"original replaced by another file of its name",
         [](const std::string& original, const std::string&) {
             // The new file gets the old one's time down to the nanosecond and is also one byte
             // long, so neither time nor size gives the swap away.
             const struct stat before = test::statOf(original);
             ::unlink(original.c_str());
             test::writeFile(original, "b");
             test::setModificationTime(original, before.st_mtim.tv_sec, before.st_mtim.tv_nsec);
         },
         true, false},
        {"copy edited", [](const std::string&, const std::string& copy) { test::writeFile(copy, "edited"); }, true,
         false},
        {"copy edited, saved log", [](const std::string&, const std::string& copy) { test::writeFile(copy, "x"); },
         false, false},
        // The same second: only the size the journal recorded tells the edit.
        {"copy grown within its second",
         [](const std::string&, const std::string& copy) {
             const struct stat before = test::statOf(copy);
             test::writeFile(copy, "aa");
             test::setModificationTime(copy, before.st_mtim.tv_sec, before.st_mtim.tv_nsec);
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        putFiles({"a"});
        ConversionRequest r;
        r.sourceFolder = src;
        r.destinationFolder = dst;
        r.operation = opCopy;
        r.targets = {test::fileRow("a", 1024, kListedTime, kListedTime)};
        // Built here instead of through run(), whose request stamps a new time. The new name row
        // carries the original's own time.
        r.newNames = {test::newNameRow("b", kListedTime, test::modificationText(src + "/a"))};
        ConversionResult result = ExecuteConversion(r);
        ASSERT_EQ(result.failures, 0);
        c.after(src + "/a", dst + "/b");
        // Read after the change and before undo, so an edited copy is compared with its edited
        // content.
        const std::string copy = test::readFile(dst + "/b").value();

        const UndoResult undo =
            c.withFacts ? UndoConversion(result.log, result.identities) : UndoConversion(result.log);
        // Three outcomes: with identities a copy is deleted, or counted as failed when something
        // changed. Without them it is not a failure but is counted in copiesLeft, whether or not
        // it was edited.
        EXPECT_EQ(undo.failed, c.deleted || !c.withFacts ? 0 : 1);
        EXPECT_EQ(undo.copiesLeft, c.withFacts ? 0 : 1);
        EXPECT_EQ(test::exists(dst + "/b"), !c.deleted);
        if (!c.deleted) {
            EXPECT_EQ(test::readFile(dst + "/b"), copy);
        }
        // A case may leave a copy behind or a changed original, so both folders are made anew.
        std::filesystem::remove_all(dst);
        std::filesystem::remove_all(src);
        ::mkdir(src.c_str(), 0755);
        ::mkdir(dst.c_str(), 0755);
    }
}

// A run works in one source and one destination folder: a log that names others, or paths that
// depend on where undo runs, was not written by a run and is refused before anything is touched.
TEST_F(UndoFixture, AForeignLogIsRefusedWhole)
{
    putFiles({"a", "b"});
    const ConversionResult result = run(opRename, src, {"a", "b"}, {"x", "y"});
    ASSERT_EQ(result.failures, 0);
    struct Case
    {
        const char* title;
        std::size_t row;
        // A pointer to a member lets each case name the log field it overwrites, applied below as
        // rows[c.row].*c.path.
        std::string LogEntry::*path;
        std::string value;
        UndoRefusal refusal;
    };
    // Each case spoils one path of a two-row log. The step up through "/../src/y" still leads to
    // the real file, yet it is refused for its form. A differing folder shows up at row 1, which
    // is held against row 0.
    const Case cases[] = {
        {"relative old path", 1, &LogEntry::OldPath, "src/b", UndoRefusal::RelativePath},
        {"relative new path", 0, &LogEntry::NewPath, "x", UndoRefusal::RelativePath},
        {"a step up", 1, &LogEntry::NewPath, src + "/../src/y", UndoRefusal::ParentStep},
        {"a step up at the end", 1, &LogEntry::OldPath, src + "/..", UndoRefusal::ParentStep},
        {"another source folder", 1, &LogEntry::OldPath, dst + "/b", UndoRefusal::SeveralSourceFolders},
        {"another destination folder", 1, &LogEntry::NewPath, root / "y", UndoRefusal::SeveralDestinationFolders},
    };
    const test::FolderSnapshot before = test::snapshot(src);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Starts from the run's own log each time, so no case inherits the path spoiled by the one
        // before.
        std::vector<LogEntry> rows = result.log;
        rows[c.row].*c.path = c.value;
        const std::vector<LogEntry> kept = rows;
        const UndoResult undo = UndoConversion(rows);
        EXPECT_EQ(undo.refusal, c.refusal);
        EXPECT_EQ(undo.refusedRow, c.row);
        EXPECT_EQ(rows, kept);
        EXPECT_EQ(test::snapshot(src), before);
    }
    // The same log with no path changed is accepted and undone, which shows that the refusals
    // above came from the one altered path.
    std::vector<LogEntry> rows = result.log;
    EXPECT_EQ(UndoConversion(rows).refusal, UndoRefusal::None);
    EXPECT_EQ(test::snapshot(src), (test::FolderSnapshot{{"a", "a"}, {"b", "b"}}));
}

} // namespace
} // namespace zenkaru
