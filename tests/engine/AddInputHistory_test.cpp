/*
 * Runs a table of lists through AddInputHistory, which edits the list in place: the last equal
 * text is taken out and the new one goes on top. Case counts when comparing, and an empty text
 * leaves the list as it was.
 */
#include "engine/AddInputHistory.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zenkaru {
namespace {

TEST(AddInputHistory, PutsTheTextOnTopAndDropsItsOlderCopy)
{
    using Items = std::vector<std::string>;
    struct Case
    {
        Items before;
        const char* text;
        Items after;
    };
    const Case cases[] = {
        {{"a", "b", "c", "d"}, "d", {"d", "a", "b", "c"}},
        {{"a", "b"}, "b", {"b", "a"}},
        {{"a", "b"}, "a", {"a", "b"}},
        {{"ABC"}, "abc", {"abc", "ABC"}},
        {{}, "x", {"x"}},
        {{"a", "b"}, "", {"a", "b"}},
        // Only the last equal item goes; an earlier duplicate stays.
        {{"x", "a", "x"}, "x", {"x", "x", "a"}},
    };
    for (const Case& c : cases) {
        Items items = c.before;
        AddInputHistory(items, c.text);
        EXPECT_EQ(items, c.after) << "text " << c.text;
    }
}

} // namespace
} // namespace zenkaru
