#include "engine/SourceList.h"

#include <algorithm>

namespace zenkaru {

void SortByName(std::vector<FileEntry>& rows, TextOrder order)
{
    std::stable_sort(rows.begin(), rows.end(), [order](const FileEntry& a, const FileEntry& b) {
        return CompareColumnTexts(a.Name, b.Name, order) < 0;
    });
}

} // namespace zenkaru
