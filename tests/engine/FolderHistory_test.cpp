#include "engine/FolderHistory.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zenkaru {
namespace {

TEST(FolderHistory, SameFolderInAnyCaseKeepsItsStoredSpelling)
{
    using Items = std::vector<std::string>;
    struct Case
    {
        Items before;
        const char* path;
        Items after;
        const char* shown;
    };
    const Case cases[] = {
        {{}, "/home/a", {"/home/a"}, "/home/a"},
        {{"/Photos", "/x"}, "/photos", {"/Photos", "/x"}, "/Photos"},
        {{"/x", "/y", "/Photos"}, "/PHOTOS", {"/Photos", "/x", "/y"}, "/Photos"},
        {{"/x", "/y"}, "/z", {"/z", "/x", "/y"}, "/z"},
        // When several match, the last one's spelling goes to the top and only it is taken out.
        {{"/A", "/x", "/a"}, "/a", {"/a", "/A", "/x"}, "/a"},
        // Letters beyond ASCII are lowered by the locale's rules.
        {{"/ÄRGER", "/x"}, "/ärger", {"/ÄRGER", "/x"}, "/ÄRGER"},
        {{"/ｆｏｏ"}, "/ＦＯＯ", {"/ｆｏｏ"}, "/ｆｏｏ"},
    };
    for (const Case& c : cases) {
        Items items = c.before;
        EXPECT_EQ(AddFolderHistory(items, c.path), c.shown) << c.path;
        EXPECT_EQ(items, c.after) << c.path;
    }
}

} // namespace
} // namespace zenkaru
