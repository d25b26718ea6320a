/*
 * Checks a settings file made of key=value lines: parsing text into settings and a list of
 * rejected values, merging settings into existing text, and doing both on disk. The first two
 * tests work on strings alone; the others run the same rules through a temporary folder.
 * allChanged() is the opposite of the defaults, so it serves both as the value to write and as a
 * dirty start that a read has to overwrite. The disk functions return a false value on success,
 * and a bad value in the text goes to the error list instead.
 */
#include "storage/ExtraSettingsFile.h"

#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/Faults.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace zenkaru {
namespace {

using test::readFile;
using test::TempFolder;
using test::writeFile;

ExtraSettings allChanged()
{
    return {false, true, true, true, true, true};
}

struct ParseCase
{
    const char* what;
    std::string text;
    ExtraSettings settings;
    std::vector<ExtraSettingsError> errors;
};

TEST(ExtraSettingsFile, ReadsKnownKeysAndNamesBadValues)
{
    // A bad later line also takes back a good earlier one: naturalOrder=1 followed by
    // naturalOrder=x ends at the default 0, not at 1. Line numbers in the errors count from 1.
    const ParseCase cases[] = {
        {"empty", "", {}, {}},
        {"every key",
         "safeOrder=0\nnaturalOrder=1\nregex=1\nshowHidden=1\ntakenOrder=1\ntakenTimes=1\n",
         allChanged(),
         {}},
        {"blanks, CRLF, a mark, comments and keys of others",
         "\xEF\xBB\xBFnaturalOrder = 1\r\n# regex=1\r\n\r\nnoEquals\r\nwindowTheme=dark\r\n  regex\t=\t1  ",
         {true, true, true, false},
         {}},
        {"a bad value keeps the default and is named",
         "safeOrder=no\nnaturalOrder=2\nregex=\n",
         {},
         {{1, "safeOrder", "no"}, {2, "naturalOrder", "2"}, {3, "regex", ""}}},
        {"the later line counts", "regex=1\nregex=0\nnaturalOrder=1\nnaturalOrder=x\n", {}, {{4, "naturalOrder", "x"}}},
        {"keys are exact", "Regex=1\nregex =1\nShowHidden=1\n", {true, false, true, false}, {}},
    };
    for (const ParseCase& c : cases) {
        // Starting from changed settings gives the empty text something to prove: parsing has to
        // reset the fields to their defaults first.
        ExtraSettings settings = allChanged();
        EXPECT_EQ(ParseExtraSettings(c.text, settings), c.errors) << c.what;
        EXPECT_EQ(settings, c.settings) << c.what;
    }
}

TEST(ExtraSettingsFile, WritingKeepsEveryOtherLine)
{
    // Both regex lines are rewritten where they stand, the bad one too, so the later one, which
    // counts on reading, can't bring back an old value. CRLF becomes LF, and the unfinished last
    // line gets its newline before the missing keys are appended.
    const std::string previous = "\xEF\xBB\xBF# made by hand\r\nwindowTheme=dark\nregex = 0\n\nregex=bad\nlast";
    EXPECT_EQ(
        ExtraSettingsText(previous, allChanged()),
        "\xEF\xBB\xBF# made by "
        "hand\nwindowTheme=dark\nregex=1\n\nregex=1\nlast\nsafeOrder=0\nnaturalOrder=1\nshowHidden=1\ntakenOrder=1\n"
        "takenTimes=1\n");
    EXPECT_EQ(ExtraSettingsText("", ExtraSettings{}), "safeOrder=1\nnaturalOrder=0\nregex=0\nshowHidden=0\n");
    // A key of the photo options stays in a file that has it, at its default too.
    EXPECT_EQ(ExtraSettingsText("takenTimes=1\n", ExtraSettings{}),
              "takenTimes=0\nsafeOrder=1\nnaturalOrder=0\nregex=0\nshowHidden=0\n");

    // What is written reads back.
    ExtraSettings settings;
    EXPECT_TRUE(ParseExtraSettings(ExtraSettingsText(previous, allChanged()), settings).empty());
    EXPECT_EQ(settings, allChanged());
}

TEST(ExtraSettingsFile, ReadAndWriteOnDisk)
{
    TempFolder dir;
    const std::string path = dir / kExtraSettingsFileName;
    ExtraSettings settings = allChanged();
    // The leftover entry shows that a read clears the list instead of adding to it.
    std::vector<ExtraSettingsError> errors = {{1, "left", "over"}};

    // Nothing saved yet: the defaults, and no error.
    EXPECT_FALSE(ReadExtraSettingsFile(path, settings, errors));
    EXPECT_EQ(settings, ExtraSettings{});
    EXPECT_TRUE(errors.empty());

    writeFile(path, "theme=dark\nregex=maybe\n");
    EXPECT_FALSE(ReadExtraSettingsFile(path, settings, errors));
    EXPECT_EQ(errors, (std::vector<ExtraSettingsError>{{2, "regex", "maybe"}}));

    EXPECT_FALSE(WriteExtraSettingsFile(path, allChanged()));
    EXPECT_EQ(readFile(path),
              "theme=dark\nregex=1\nsafeOrder=0\nnaturalOrder=1\nshowHidden=1\ntakenOrder=1\ntakenTimes=1\n");
    EXPECT_FALSE(ReadExtraSettingsFile(path, settings, errors));
    EXPECT_EQ(settings, allChanged());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(dir.names(), std::vector<std::string>{kExtraSettingsFileName});
}

TEST(ExtraSettingsFile, FailuresLoseNothing)
{
    TempFolder dir;
    const std::string path = dir / kExtraSettingsFileName;
    const std::string before = "theme=dark\nregex=1\n";
    writeFile(path, before);

    // The disk fills up: the old file stays whole and no partial file is left.
    {
        // Eight bytes are fewer than even the old text needs, so the write fails part-way. The
        // braces end the limit before the folder is checked.
        const test::FileSizeLimit limit(8);
        ASSERT_TRUE(limit.set());
        EXPECT_TRUE(WriteExtraSettingsFile(path, allChanged()));
    }
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(dir.names(), std::vector<std::string>{kExtraSettingsFileName});

    // A file that cannot be read is neither read nor replaced, since its other lines would be lost.
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
    // Mode 0200 stops a read only where permission bits apply; root, for one, would read the file
    // anyway.
    const test::WithoutPermissionBypass guard;
    ZENKARU_SKIP_UNLESS_PERMISSIONS_APPLY(guard);
    ExtraSettings settings = allChanged();
    std::vector<ExtraSettingsError> errors;
    EXPECT_EQ(ReadExtraSettingsFile(path, settings, errors), std::errc::permission_denied);
    EXPECT_EQ(settings, ExtraSettings{});
    // The mode allows writing, yet this fails: the old lines have to be read before the new text
    // can be merged with them.
    EXPECT_EQ(WriteExtraSettingsFile(path, allChanged()), std::errc::permission_denied);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(readFile(path), before);
}

} // namespace
} // namespace zenkaru
