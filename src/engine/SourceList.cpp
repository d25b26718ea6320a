#include "engine/SourceList.h"

#include <algorithm>

#include "locale/TextCompare.h"

namespace zenkaru {

void SortByName(std::vector<FileEntry>& rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const FileEntry& a, const FileEntry& b) { return CompareTextIgnoreCase(a.Name, b.Name) < 0; });
}

} // namespace zenkaru
