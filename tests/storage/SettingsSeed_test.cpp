/*
 * Checks how a user's settings folder is filled from the shipped one on a first start. The fixture
 * writes the shipped files into one temporary folder and keeps a second one as an empty home; the
 * tests seed from one to the other and read the result back, as raw text or through the settings
 * readers. The option file marks a finished seed: while it is missing, seeding runs, and once it
 * exists, nothing more is added.
 */
#include "storage/SettingsSeed.h"

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/UserFolders.h"
#include "storage/FormatFile.h"
#include "storage/HistoryFile.h"
#include "storage/OptionFile.h"
#include "storage/WindowFile.h"
#include "support/Faults.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace zenkaru {
namespace {

using test::readFile;
using test::TempFolder;
using test::writeFile;

class SettingsSeed : public ::testing::Test
{
protected:
    // A false result means success. If this assertion fails, GoogleTest skips the test body.
    void SetUp() override { ASSERT_FALSE(WriteShippedSettings(shipped / "share/zenkaru")); }

    std::string shippedFolder() const { return shipped / "share/zenkaru"; }
    std::string userFolder() const { return home / ".config/zenkaru"; }

    TempFolder shipped;
    TempFolder home;
};

TEST_F(SettingsSeed, ShippedFilesReadBackAsTheDefaultsWithLayoutAndHistoryKept)
{
    OptionSettings options;
    ASSERT_TRUE(ReadWriteOptionFile(shippedFolder() + "/Zenkaru.opt", 0, options));
    OptionSettings expected;
    expected.ckboxSetWindow = true;
    expected.ckboxHistory = true;
    EXPECT_EQ(options, expected);
    ConversionSettings settings;
    // Starting from a value other than the default proves that the file overwrote it.
    settings.cbboxFName = "changed";
    ASSERT_TRUE(ReadWriteFormatFile(shippedFolder() + "/Zenkaru.fmt", 0, settings));
    EXPECT_EQ(settings, ConversionSettings{});
    InputHistory history;
    ASSERT_TRUE(ReadWriteHistoryFile(shippedFolder() + "/Zenkaru.his", 0, history));
    EXPECT_EQ(history, InputHistory{});
}

TEST_F(SettingsSeed, FirstStartCopiesEveryFileAndALayoutForTheScreen)
{
    ASSERT_FALSE(SeedSettingsFolder(shippedFolder(), userFolder(), 1920, 1080));
    for (const char* name : kShippedSettingsFiles) {
        EXPECT_EQ(readFile(userFolder() + "/" + name), readFile(shippedFolder() + "/" + name)) << name;
    }
    WindowLayout layout;
    // The 800 x 600 differs from the seed's screen on purpose: a fallback to the default would
    // give left 18 and top -55 instead of the stored 578 and 185.
    ASSERT_TRUE(ReadWriteWindowFile(userFolder() + "/Zenkaru.dat", 0, layout, true, 800, 600));
    EXPECT_EQ(layout, DefaultWindowLayout(1920, 1080));
}

TEST_F(SettingsSeed, OnlyTheFirstStartSeedsAndNothingIsReplaced)
{
    // The user's own files stay; with an option file there, a missing file stays missing.
    ASSERT_FALSE(MakeFolders(userFolder(), 0755));
    // Without an option file this still counts as a first start, although the folder already
    // exists.
    writeFile(userFolder() + "/Zenkaru.fmt", "mine");
    ASSERT_FALSE(SeedSettingsFolder(shippedFolder(), userFolder(), 1920, 1080));
    EXPECT_EQ(readFile(userFolder() + "/Zenkaru.fmt"), "mine");
    EXPECT_EQ(readFile(userFolder() + "/Zenkaru.opt"), readFile(shippedFolder() + "/Zenkaru.opt"));

    ASSERT_EQ(::unlink((userFolder() + "/Zenkaru.his").c_str()), 0);
    ASSERT_FALSE(SeedSettingsFolder(shippedFolder(), userFolder(), 1920, 1080));
    EXPECT_FALSE(readFile(userFolder() + "/Zenkaru.his"));

    // A copy without shipped files (run from its own folder) seeds nothing.
    TempFolder other;
    ASSERT_FALSE(SeedSettingsFolder("", other / "zenkaru", 1920, 1080));
    ASSERT_FALSE(SeedSettingsFolder(other.path(), other / "zenkaru", 1920, 1080));
    // With nothing to copy, not even the target folder may appear.
    EXPECT_TRUE(other.names().empty());
}

TEST_F(SettingsSeed, AFailedSeedLeavesNoOptionFileAndIsDoneAgain)
{
    test::WithoutPermissionBypass guard;
    ZENKARU_SKIP_UNLESS_PERMISSIONS_APPLY(guard);
    ASSERT_FALSE(MakeFolders(userFolder(), 0755));
    writeFile(userFolder() + "/Zenkaru.dat", "kept");
    // Mode 0500 allows listing and reading but no new files, so the copying fails while the folder
    // itself is found.
    ASSERT_EQ(::chmod(userFolder().c_str(), 0500), 0);
    EXPECT_EQ(SeedSettingsFolder(shippedFolder(), userFolder(), 1920, 1080), std::errc::permission_denied);
    // The missing option file is what makes the next start seed again.
    EXPECT_FALSE(readFile(userFolder() + "/Zenkaru.opt"));
    ASSERT_EQ(::chmod(userFolder().c_str(), 0700), 0);

    ASSERT_FALSE(SeedSettingsFolder(shippedFolder(), userFolder(), 1920, 1080));
    EXPECT_EQ(readFile(userFolder() + "/Zenkaru.dat"), "kept");
    EXPECT_EQ(readFile(userFolder() + "/Zenkaru.opt"), readFile(shippedFolder() + "/Zenkaru.opt"));
}

} // namespace
} // namespace zenkaru
