#include "engine/SourceList.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zenkaru {
namespace {

TEST(SortByName, IgnoresLetterCaseAndKeepsTheOrderOfEqualNames)
{
    std::vector<FileEntry> rows;
    for (const char* name : {"b.txt", "README", "a.JPG", "B.TXT", "c", "A.jpg", "10.txt", "9.txt"}) {
        rows.push_back({name, "", "", "", ""});
    }
    SortByName(rows);
    std::vector<std::string> names;
    for (const FileEntry& row : rows) {
        names.push_back(row.Name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"10.txt", "9.txt", "a.JPG", "A.jpg", "b.txt", "B.TXT", "c", "README"}));
}

} // namespace
} // namespace zenkaru
