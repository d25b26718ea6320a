/*
 * Runs CheckPlainName and IsPlainName over one table, so that the fault reported and the yes-or-no
 * answer agree for each name.
 */
#include "engine/PlainName.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

namespace zenkaru {
namespace {

TEST(PlainName, NamesThatStayInTheirFolder)
{
    using namespace std::string_literals;
    struct Case
    {
        // Holds its own length, so a name built from an s literal keeps its NUL and what follows;
        // a plain literal would end at "a".
        std::string name;
        PlainNameFault fault;
    };
    const std::array cases{
        Case{"a.txt", PlainNameFault::None},
        Case{"...", PlainNameFault::None},
        Case{".hidden", PlainNameFault::None},
        Case{"名前 (1).jpg", PlainNameFault::None},
        Case{"", PlainNameFault::Empty},
        Case{".", PlainNameFault::DotName},
        Case{"..", PlainNameFault::DotName},
        Case{"sub/a.txt", PlainNameFault::Slash},
        Case{"/", PlainNameFault::Slash},
        Case{"../a", PlainNameFault::Slash},
        Case{"a\0b"s, PlainNameFault::Nul},
        // Past the first eight bytes, which are looked at a word at a time.
        Case{"a-longer-name.txt", PlainNameFault::None},
        Case{"a-longer/name.txt", PlainNameFault::Slash},
        Case{"a-longer-name\0txt"s, PlainNameFault::Nul},
    };
    for (const Case& c : cases) {
        // The whole name decides: ".." is a DotName, but "../a" is expected to be a Slash.
        EXPECT_EQ(CheckPlainName(c.name), c.fault) << c.name;
        EXPECT_EQ(IsPlainName(c.name), c.fault == PlainNameFault::None) << c.name;
    }
}

} // namespace
} // namespace zenkaru
