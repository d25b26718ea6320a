/*
 * Checks how the user's state folder is chosen from environment variables, and how folders are
 * made and their paths resolved. The first test sets variables only for the length of one case, so
 * cases cannot affect each other; the second works in a temporary folder and compares the returned
 * error codes.
 */
#include "platform/UserFolders.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/Files.h"
#include "support/TempFolder.h"

namespace zenkaru {
namespace {

// Sets or removes an environment variable for the object's lifetime.
class ScopedVariable final
{
public:
    ScopedVariable(const char* name, const char* value) : m_name(name)
    {
        // Copied before the variable is changed, since the pointer from getenv may not survive
        // setenv.
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(UserStateFolder, FollowsTheBaseDirectoryRules)
{
    struct Case
    {
        const char* state;
        const char* home;
        const char* expected;
    };
    // Only an absolute XDG_STATE_HOME is taken; a relative, empty or unset one falls back to HOME.
    // The slash ending "/home/me/" must not be doubled in the result.
    const Case cases[] = {
        {"/data/state", "/home/me", "/data/state"},
        {"relative/state", "/home/me", "/home/me/.local/state"},
        {"", "/home/me/", "/home/me/.local/state"},
        {nullptr, "/home/me", "/home/me/.local/state"},
    };
    for (const Case& c : cases) {
        const ScopedVariable state("XDG_STATE_HOME", c.state);
        const ScopedVariable home("HOME", c.home);
        EXPECT_EQ(UserStateFolder(), c.expected) << (c.state ? c.state : "(unset)");
    }
}

TEST(MakeFolders, MakesEveryMissingFolderOnce)
{
    test::TempFolder dir;
    EXPECT_FALSE(MakeFolders(dir / "a/b/c", 0700));
    EXPECT_FALSE(MakeFolders(dir / "a/b/c", 0700)) << "already there";
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(test::statOf(dir / "a/b/c").st_mode & 0777, 0700u);
    test::writeFile(dir / "file", "x");
    EXPECT_EQ(MakeFolders(dir / "file", 0700), std::errc::not_a_directory);
    EXPECT_EQ(MakeFolders(dir / "file/sub", 0700), std::errc::not_a_directory);

    std::string absolute;
    EXPECT_FALSE(AbsoluteFolderPath(dir / "a/b/../b/./c", absolute));
    // Only the last six characters are compared, because the part before them is the temporary
    // folder's own changing path.
    EXPECT_EQ(absolute.substr(absolute.size() - 6), "/a/b/c");
    EXPECT_EQ(AbsoluteFolderPath(dir / "missing", absolute), std::errc::no_such_file_or_directory);
}

} // namespace
} // namespace zenkaru
