/*
 * Checks how the command-line program treats new names that are taken, repeated, too long or not
 * allowed, and how it orders renames that depend on each other. The tests fill temporary folders,
 * run the program through runCli() and compare status, output and folder content. preview prints a
 * line for each row with its state, check prints just the conflicts, and both leave the folder
 * alone, while run and undo change it. Exit status 1 means that at least one row conflicts or
 * fails.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/CommandRunner.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace zenkaru::test {
namespace {

class ConflictFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name :
             {"p001.jpg", "p002.jpg", "p003.jpg", "IMG_1.jpg", "img_1.jpg", "photo.jpg", "notes.txt"}) {
            writeFile(dir / name, name);
        }
    }

    // Builds the command line in the order name, settings, folder, targets; each setting gets its
    // own --set.
    ProgramResult command(const char* name, const std::vector<std::string>& sets,
                          const std::vector<std::string>& targets)
    {
        std::vector<std::string> args = {name};
        for (const std::string& set : sets) {
            args.push_back("--set");
            args.push_back(set);
        }
        args.push_back(dir.path());
        args.insert(args.end(), targets.begin(), targets.end());
        return runCli(args);
    }

    TempFolder dir;
};

// One set of settings with what preview and check must both say about it. An empty check list
// means no conflict and so exit status 0 from both commands.
struct StateCase
{
    const char* what;
    std::vector<std::string> sets;
    std::vector<std::string> targets;
    std::vector<std::string> names;  // the first column of preview
    std::vector<std::string> states; // its fourth column
    std::vector<std::string> check;  // the lines of check
};

TEST_F(ConflictFolder, PreviewShowsEachRowsStateAndCheckOnlyTheConflicts)
{
    // In its case this text is put in front of notes.txt: 252 + 9 = 261 bytes, over the limit of
    // 255.
    const std::string tooLong(252, 'x');
    // A taken name is a conflict when its holder stays. In the first case p001.jpg becomes
    // p002.jpg, whose file moves on to p003.jpg, so the chain is fine. In the "existing file" case
    // photo.jpg is not a target, stays where it is and blocks IMG_1.jpg. In the last case
    // ckboxDelete=0 keeps the original, so the file's own name is occupied by itself. An empty
    // target is a placeholder: it yields a row with an empty name and no state.
    const StateCase cases[] = {
        {"renumbered from 2: a chain, not a conflict",
         {"cbboxFName=p", "editSNo=2"},
         {"p001.jpg", "p002.jpg", "p003.jpg"},
         {"p002.jpg", "p003.jpg", "p004.jpg"},
         {"", "", ""},
         {}},
        {"two rows to one name; a placeholder and an unchanged name are fine",
         {"rdgpMode=5", "rdgpName=2"},
         {"IMG_1.jpg", "img_1.jpg", "", "notes.txt"},
         {"img_1.jpg", "img_1.jpg", "", "notes.txt"},
         {"duplicate", "duplicate", "", ""},
         {"IMG_1.jpg\timg_1.jpg\tduplicate", "img_1.jpg\timg_1.jpg\tduplicate"}},
        {"a name over 255 bytes",
         {"rdgpMode=4", "cbboxFName=" + tooLong},
         {"notes.txt"},
         {tooLong + "notes.txt"},
         {"too-long"},
         {"notes.txt\t" + tooLong + "notes.txt\ttoo-long"}},
        {"an existing file",
         {"rdgpMode=3", "cbboxOldStr=IMG_1", "cbboxNewStr=photo"},
         {"IMG_1.jpg"},
         {"photo.jpg"},
         {"exists"},
         {"IMG_1.jpg\tphoto.jpg\texists"}},
        {"a slash",
         {"rdgpMode=3", "cbboxOldStr=notes", "cbboxNewStr=a/b"},
         {"notes.txt"},
         {"a/b.txt"},
         {"invalid"},
         {"notes.txt\ta/b.txt\tinvalid"}},
        {"copied beside itself under its own name",
         {"rdgpMode=5", "ckboxDelete=0"},
         {"photo.jpg"},
         {"photo.jpg"},
         {"exists"},
         {"photo.jpg\tphoto.jpg\texists"}},
    };
    // Taken once before all cases and compared after them, since neither command may alter the
    // folder.
    const FolderSnapshot before = snapshot(dir.path());
    for (const StateCase& c : cases) {
        const ProgramResult preview = command("preview", c.sets, c.targets);
        EXPECT_EQ(preview.status, c.check.empty() ? 0 : 1) << c.what << preview.err;
        std::vector<std::string> names;
        std::vector<std::string> states;
        for (const std::string& line : splitLines(preview.out)) {
            const std::vector<std::string> fields = splitTabs(line);
            // A row has four fields even when its name and state are empty; reading fields[3]
            // below depends on it.
            ASSERT_EQ(fields.size(), 4u) << c.what << ": " << line;
            names.push_back(fields[0]);
            states.push_back(fields[3]);
        }
        EXPECT_EQ(names, c.names) << c.what;
        EXPECT_EQ(states, c.states) << c.what;

        // Gets the same settings and targets as preview, so the two commands have to agree on the
        // conflicts.
        const ProgramResult check = command("check", c.sets, c.targets);
        EXPECT_EQ(check.status, c.check.empty() ? 0 : 1) << c.what << check.err;
        EXPECT_EQ(splitLines(check.out), c.check) << c.what;
    }
    EXPECT_EQ(snapshot(dir.path()), before);
}

// With the same settings as the chain above, p002.jpg in the destination is not one of the rows
// and will not move away, so p001.jpg is blocked. p002.jpg becomes p003.jpg, which is free there,
// and is not listed.
TEST_F(ConflictFolder, IntoAnotherFolderItsOwnEntriesCount)
{
    TempFolder dest;
    writeFile(dest / "p002.jpg", "there");
    const ProgramResult check = runCli({"check", "--set", "cbboxFName=p", "--set", "editSNo=2", "--dest", dest.path(),
                                        dir.path(), "p001.jpg", "p002.jpg"});
    EXPECT_EQ(check.status, 1) << check.err;
    EXPECT_EQ(check.out, "p001.jpg\tp002.jpg\texists\n");
}

// In the rows' own folder the entries the listing leaves out (another kind, a hidden file, a folder)
// still hold their names; a free name proves the refusals were real.
TEST(SameFolder, EntriesLeftOutOfTheListStillHoldTheirNames)
{
    TempFolder dir;
    writeFile(dir / "p001.jpg", "row");
    writeFile(dir / "k001.txt", "another kind");
    writeFile(dir / ".h001.jpg", "hidden");
    // A folder despite its extension, so it is left out of the list of files.
    ASSERT_EQ(::mkdir((dir / "d001.jpg").c_str(), 0755), 0);
    // The settings give p001.jpg a new name that one of the unlisted entries holds, such as
    // k001.txt in the first case. An empty line means that the name is free.
    const struct
    {
        std::vector<std::string> sets;
        std::string line;
    } cases[] = {
        {{"rdgpMode=2", "cbboxFName=k", "cbboxNewExt=txt"}, "p001.jpg\tk001.txt\texists\n"},
        {{"cbboxFName=.h"}, "p001.jpg\t.h001.jpg\texists\n"},
        {{"cbboxFName=d"}, "p001.jpg\td001.jpg\texists\n"},
        {{"cbboxFName=q"}, ""},
    };
    for (const auto& c : cases) {
        // Limiting the list to jpg leaves p001.jpg as the one row: k001.txt is of another kind,
        // .h001.jpg is hidden and d001.jpg is a folder.
        std::vector<std::string> args = {"check", "--set", "cbboxExt=jpg", "--set", "editSNo=1"};
        for (const std::string& set : c.sets) {
            args.push_back("--set");
            args.push_back(set);
        }
        args.push_back(dir.path());
        const ProgramResult check = runCli(args);
        EXPECT_EQ(check.status, c.line.empty() ? 0 : 1) << c.sets.back() << check.err;
        EXPECT_EQ(check.out, c.line) << c.sets.back();
        // A run, which plans from the names its own listing saw, refuses the same rows and touches
        // neither entry; the free name is taken last.
        args.front() = "run";
        const ProgramResult run = runCli(args);
        EXPECT_EQ(run.status, c.line.empty() ? 0 : 1) << c.sets.back() << run.err;
        // A refused row keeps its file under the old name with its content, and the reason goes to
        // standard error.
        if (!c.line.empty()) {
            EXPECT_EQ(readFile(dir / "p001.jpg"), "row") << c.sets.back();
            EXPECT_NE(run.err.find("変換後の名前のファイルまたはフォルダが既に存在します。"), std::string::npos) << run.err;
        }
    }
    // Just p001.jpg has changed its name, to q001.jpg in the last case; the three entries that
    // held their names are still there.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{".h001.jpg", "d001.jpg", "k001.txt", "q001.jpg"}));
    EXPECT_EQ(readFile(dir / "q001.jpg"), "row");
    EXPECT_EQ(readFile(dir / "k001.txt"), "another kind");
    EXPECT_EQ(readFile(dir / ".h001.jpg"), "hidden");
}

// Each failed row of a run names its reason on standard error, in the window's sentences.
TEST_F(ConflictFolder, ARunNamesWhyEachRowFailed)
{
    TempFolder dest;
    writeFile(dest / "p002.jpg", "there");
    // One row fails and one succeeds: p002.jpg exists in the destination and stops p001.jpg, while
    // p002.jpg goes there as p003.jpg. A single failed row is enough for status 1.
    const ProgramResult run = runCli({"run", "--set", "cbboxFName=p", "--set", "editSNo=2", "--dest", dest.path(),
                                      dir.path(), "p001.jpg", "p002.jpg"});
    EXPECT_EQ(run.status, 1) << run.err;
    // The slash binds before the plus, so the searched text is the file's full path followed by
    // the sentence.
    EXPECT_NE(run.err.find(dir / "p001.jpg" + ": 変換後の名前のファイルまたはフォルダが既に存在します。\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find(dir / "p002.jpg" + ":"), std::string::npos) << "a converted row names none";
}

TEST(NaturalOrder, DigitRunsSortAsNumbersWhenAsked)
{
    TempFolder dir;
    for (const char* name : {"img_10.jpg", "img_2.jpg", "img_1.jpg"}) {
        writeFile(dir / name, name);
    }
    // Takes the text before the first tab, which is the file name in the output of list and the
    // new name in that of preview.
    const auto firstColumn = [](const ProgramResult& result) {
        std::vector<std::string> column;
        for (const std::string& line : splitLines(result.out)) {
            column.push_back(splitTabs(line).front());
        }
        return column;
    };
    // Compared character by character, img_10.jpg comes before img_2.jpg because 1 sorts before 2.
    // With --natural the digits count as the numbers 10 and 2, and the order turns round.
    EXPECT_EQ(firstColumn(runCli({"list", dir.path()})),
              (std::vector<std::string>{"img_1.jpg", "img_10.jpg", "img_2.jpg"}));
    EXPECT_EQ(firstColumn(runCli({"list", "--natural", dir.path()})),
              (std::vector<std::string>{"img_1.jpg", "img_2.jpg", "img_10.jpg"}));
    // The numbers follow that order.
    EXPECT_EQ(
        firstColumn(runCli({"preview", "--natural", "--set", "rdgpOldName=5", "--set", "editKeta=1", dir.path()})),
        (std::vector<std::string>{"0img_1.jpg", "1img_2.jpg", "2img_10.jpg"}));
}

TEST(Patterns, RegexFieldMakesTheReplacementAPattern)
{
    TempFolder dir;
    for (const char* name : {"IMG_0012.JPG", "IMG_0100.JPG", "notes.txt"}) {
        writeFile(dir / name, name);
    }
    // The leading zeros are matched outside the group: in IMG_0012 the group holds 12, giving
    // photo-12, and in IMG_0100 it holds 100, giving photo-100. notes.txt does not match and keeps
    // its name.
    const ProgramResult preview = runCli({"preview", "--set", "rdgpMode=3", "--set", "regex=1", "--set",
                                          "cbboxOldStr=IMG_0*(\\d+)", "--set", "cbboxNewStr=photo-$1", dir.path()});
    EXPECT_EQ(preview.status, 0) << preview.err;
    EXPECT_EQ(splitLines(preview.out).size(), 3u);
    EXPECT_EQ(preview.out.substr(0, preview.out.find('\t')), "photo-12.JPG");
    // The newline in front ties the match to the start of a row and the tab to the end of the
    // name.
    EXPECT_NE(preview.out.find("\nphoto-100.JPG\t"), std::string::npos) << preview.out;
    EXPECT_NE(preview.out.find("\nnotes.txt\t"), std::string::npos) << preview.out;

    // Off, the same texts are looked for as they are.
    const ProgramResult plain = runCli({"preview", "--set", "rdgpMode=3", "--set", "cbboxOldStr=IMG_0*(\\d+)", "--set",
                                        "cbboxNewStr=photo-$1", dir.path(), "IMG_0012.JPG"});
    // The name does not contain the text IMG_0*(\d+) literally, so it stays as it was.
    EXPECT_EQ(plain.out.substr(0, plain.out.find('\t')), "IMG_0012.JPG");
}

} // namespace
} // namespace zenkaru::test

namespace zenkaru::test {
namespace {

// Renumbering into the files' own names and a swap: the safe order converts them and undo brings
// them back, from the run's log file and from the printed log; the strict order keeps the outcome
// of converting row by row.
TEST(SafeOrder, ChainsAndSwapsRunAndUndo)
{
    TempFolder dir;
    // The logs have a folder of their own, so they show up neither in the program's listing nor in
    // the snapshots.
    TempFolder logs;
    const auto fill = [&] {
        for (const std::string& name : dir.names()) {
            ::unlink((dir / name).c_str());
        }
        for (const char* name : {"p001.jpg", "p002.jpg", "p003.jpg"}) {
            writeFile(dir / name, name);
        }
        return snapshot(dir.path());
    };
    const FolderSnapshot before = fill();
    // Gives each file the name of the next one: p001.jpg to p002.jpg, p002.jpg to p003.jpg, and
    // p003.jpg to the free p004.jpg.
    const std::vector<std::string> renumber = {"--set", "cbboxFName=p", "--set", "editSNo=2"};
    const auto run = [&](std::vector<std::string> options, const std::string& log) {
        std::vector<std::string> args = {"run"};
        args.insert(args.end(), renumber.begin(), renumber.end());
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"--log", log, dir.path()});
        return runCli(args);
    };

    const ProgramResult safe = run({}, logs / "safe.log");
    EXPECT_EQ(safe.status, 0) << safe.err;
    // Each pair is a name and its content, and the content is the name the file began with: what
    // was p001.jpg is now found under p002.jpg.
    EXPECT_EQ(snapshot(dir.path()),
              (FolderSnapshot{{"p002.jpg", "p001.jpg"}, {"p003.jpg", "p002.jpg"}, {"p004.jpg", "p003.jpg"}}));
    const std::vector<std::string> printed = splitLines(safe.out);
    // Three rows and a closing summary line.
    ASSERT_EQ(printed.size(), 4u);
    EXPECT_NE(printed[0].find(dir / "p001.jpg\t"), std::string::npos) << "the printed log is in list order";
    EXPECT_EQ(runCli({"undo", logs / "safe.log"}).status, 0);
    EXPECT_EQ(snapshot(dir.path()), before);

    // Row by row, p001.jpg finds p002.jpg still there and fails, p002.jpg fails on p003.jpg in the
    // same way, and just p003.jpg gets its new name.
    const ProgramResult strict = run({"--strict-order"}, logs / "strict.log");
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(snapshot(dir.path()),
              (FolderSnapshot{{"p001.jpg", "p001.jpg"}, {"p002.jpg", "p002.jpg"}, {"p004.jpg", "p003.jpg"}}));
    // The strict log leads back as well: p004.jpg becomes p003.jpg again, and the two files that
    // never moved stay.
    EXPECT_EQ(runCli({"undo", "--strict-order", logs / "strict.log"}).status, 0);
    EXPECT_EQ(snapshot(dir.path()), before);

    // A swap, undone from the printed log kept as a file: one plan, not row by row.
    const ProgramResult swap = runCli({"run", "--set", "cbboxFName=p00", "--set", "editSNo=1", "--set", "editKeta=1",
                                       "--log", logs / "swap.log", dir.path(), "p002.jpg", "p001.jpg", "p003.jpg"});
    EXPECT_EQ(swap.status, 0) << swap.err;
    EXPECT_EQ(snapshot(dir.path()),
              (FolderSnapshot{{"p001.jpg", "p002.jpg"}, {"p002.jpg", "p001.jpg"}, {"p003.jpg", "p003.jpg"}}));
    // Cuts off the summary at its last 処理対象, leaving the log rows for undo to read.
    std::string saved = swap.out.substr(0, swap.out.rfind("処理対象"));
    writeFile(logs / "saved.log", saved);
    const ProgramResult undo = runCli({"undo", logs / "saved.log"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    // Row by row each half of the swap would find its old name taken, so undo has to plan both
    // together to get back here.
    EXPECT_EQ(snapshot(dir.path()), before);
}

} // namespace
} // namespace zenkaru::test
