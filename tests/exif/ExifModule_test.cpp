#include "exif/ExifModule.h"

#include <array>
#include <filesystem>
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

namespace zenkaru {
namespace {

namespace fs = std::filesystem;

TEST(ExifModuleCandidates, BesideTheProgramAndInItsBuildTreeOnly)
{
    struct Case
    {
        const char* program;
        std::vector<std::string> expected;
    };
    const std::string dir = "lib/x86_64-linux-gnu/zenkaru";
    const std::string build = "/home/me/zenkaru/build";
    const std::string modules = build + "/lib/zenkaru";
    const std::array cases = {
        Case{"/usr/bin/zenkaru-cli", {"/usr/lib/x86_64-linux-gnu/zenkaru/zenkaru-exiv2.so"}},
        Case{"/home/me/.local/bin/zenkaru", {"/home/me/.local/lib/x86_64-linux-gnu/zenkaru/zenkaru-exiv2.so"}},
        Case{"/bin/zenkaru-cli", {"/lib/x86_64-linux-gnu/zenkaru/zenkaru-exiv2.so"}},
        Case{"/usr/bin/zenkaru-cli (deleted)", {"/usr/lib/x86_64-linux-gnu/zenkaru/zenkaru-exiv2.so"}},
        // Run from the build tree: its own module folder after the installed place.
        Case{"/home/me/zenkaru/build/src/cli/zenkaru-cli",
             {"/home/me/zenkaru/build/src/lib/x86_64-linux-gnu/zenkaru/zenkaru-exiv2.so",
              modules + "/zenkaru-exiv2.so"}},
        // A folder whose name only begins like the build tree's is no part of it.
        Case{"/home/me/zenkaru/build-rel/src/cli/zenkaru-cli",
             {"/home/me/zenkaru/build-rel/src/lib/x86_64-linux-gnu/zenkaru/zenkaru-exiv2.so"}},
        // No real path, no place.
        Case{"", {}},
        Case{"zenkaru-cli", {}},
        Case{"bin/zenkaru-cli", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExifModuleCandidates(c.program, dir, build, modules), c.expected) << c.program;
    }
    // A build without a build tree of its own names only the installed place.
    EXPECT_EQ(ExifModuleCandidates("/home/me/zenkaru/build/src/cli/zenkaru-cli", dir, "", ""),
              std::vector<std::string>{"/home/me/zenkaru/build/src/lib/x86_64-linux-gnu/zenkaru/zenkaru-exiv2.so"});
}

// The libraries the dynamic linker reported loading (LD_DEBUG=files) for a zenkaru-cli command.
test::ProgramResult runWatchingLoads(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> command = {"LD_DEBUG=files", program};
    command.insert(command.end(), args.begin(), args.end());
    return test::runProgram("/usr/bin/env", command);
}

bool mentions(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// One photo taken 2024-05-03 and modified 2020-01-02.
struct PhotoFolder
{
    test::TempFolder folder;
    PhotoFolder()
    {
        test::writePhoto(folder / "IMG_1.jpg", "2024:05:03 10:11:12");
        const timespec times[2] = {{test::localSeconds(2020, 1, 2), 0}, {test::localSeconds(2020, 1, 2), 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, (folder / "IMG_1.jpg").c_str(), times, 0), 0);
    }
    std::vector<std::string> previewByTakenDate() const
    {
        return {"preview",    "--set",      "cbboxFName=<撮影日時>_", "--set", "editSNo=1", "--set",
                "editKeta=1", folder.path()};
    }
};

const char* const kTakenName = "20240503_1.jpg\t";
const char* const kFallback = "撮影日時を読めないため更新日時を使った行: 1 件\n";

// exiv2 comes in with the first picture read: a command that reads none goes without it.
TEST(ExifModule, LoadedOnlyWhenAPictureIsRead)
{
    test::StateFolder state;
    PhotoFolder photos;
    const test::ProgramResult list = runWatchingLoads(ZENKARU_CLI_PATH, {"list", photos.folder.path()});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_TRUE(mentions(list.err, "libicuuc")) << "LD_DEBUG said nothing of the libraries:\n" << list.err;
    EXPECT_FALSE(mentions(list.err, "exiv2")) << list.err;
    EXPECT_FALSE(mentions(list.err, "libexpat")) << list.err;

    const test::ProgramResult dated = runWatchingLoads(ZENKARU_CLI_PATH, photos.previewByTakenDate());
    EXPECT_EQ(dated.status, 0) << dated.err;
    EXPECT_TRUE(dated.out.starts_with(kTakenName)) << dated.out;
    EXPECT_TRUE(mentions(dated.err, std::string(ZENKARU_EXIF_MODULE_FOLDER) + "/zenkaru-exiv2.so")) << dated.err;
    EXPECT_TRUE(mentions(dated.err, "libexiv2")) << dated.err;
}

// The program copied into an installed layout (bin/ and its module folder) finds its module there, and
// without a usable one reads no date, says so and goes on.
TEST(ExifModule, InstalledLayoutAndMissingOrUnusableModule)
{
    test::StateFolder state;
    PhotoFolder photos;
    enum class Module { Built, Missing, NotALibrary, WritableByAll, InAFolderWritableByAll };
    struct Case
    {
        const char* what;
        Module module;
        bool throughLink; // started through a symbolic link in a folder of its own
        bool read;
    };
    const std::array cases = {
        Case{"the built module", Module::Built, false, true},
        Case{"a link to the program elsewhere: the module beside the program", Module::Built, true, true},
        Case{"no module", Module::Missing, false, false},
        Case{"a text in the module's place", Module::NotALibrary, false, false},
        Case{"a module anyone may write to", Module::WritableByAll, false, false},
        Case{"a module in a folder anyone may write to", Module::InAFolderWritableByAll, false, false},
    };
    for (const Case& c : cases) {
        test::TempFolder prefix;
        fs::create_directories(prefix / "bin");
        fs::create_directories(prefix / ZENKARU_MODULE_DIR);
        const std::string program = prefix / "bin/zenkaru-cli";
        fs::copy_file(ZENKARU_CLI_PATH, program);
        const std::string module = prefix / ZENKARU_MODULE_DIR "/zenkaru-exiv2.so";
        switch (c.module) {
        case Module::Built:
        case Module::WritableByAll:
        case Module::InAFolderWritableByAll:
            fs::copy_file(std::string(ZENKARU_EXIF_MODULE_FOLDER) + "/zenkaru-exiv2.so", module);
            break;
        case Module::NotALibrary:
            test::writeFile(module, "not a library\n");
            break;
        case Module::Missing:
            break;
        }
        if (c.module == Module::WritableByAll) {
            ASSERT_EQ(::chmod(module.c_str(), 0777), 0);
        }
        if (c.module == Module::InAFolderWritableByAll) {
            ASSERT_EQ(::chmod((prefix / ZENKARU_MODULE_DIR).c_str(), 01777), 0);
        }
        test::TempFolder elsewhere;
        fs::create_directories(elsewhere / "bin");
        fs::create_symlink(program, elsewhere / "bin/zenkaru-cli");
        const test::ProgramResult result =
            runWatchingLoads(c.throughLink ? elsewhere / "bin/zenkaru-cli" : program, photos.previewByTakenDate());
        EXPECT_EQ(result.status, 0) << c.what << result.err;
        if (c.read) {
            EXPECT_TRUE(result.out.starts_with(kTakenName)) << c.what << result.out;
            EXPECT_TRUE(mentions(result.err, module)) << c.what << result.err;
            EXPECT_FALSE(mentions(result.err, kFallback)) << c.what << result.err;
        } else {
            // The modification time stands in, and the row is counted.
            EXPECT_TRUE(result.out.starts_with("20200102_1.jpg\t")) << c.what << result.out;
            EXPECT_TRUE(mentions(result.err, kFallback)) << c.what << result.err;
            EXPECT_FALSE(mentions(result.err, "libexiv2")) << c.what << result.err;
        }
        // Never the build tree's module for a program outside it.
        EXPECT_FALSE(mentions(result.err, ZENKARU_EXIF_MODULE_FOLDER)) << c.what << result.err;
    }
}

} // namespace
} // namespace zenkaru
