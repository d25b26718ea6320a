#include "engine/SourceList.h"

#include <algorithm>

#include "locale/TextCompare.h"

namespace zenkaru {

int CompareColumnTexts(std::string_view a, std::string_view b, TextOrder order)
{
    return order == TextOrder::Natural ? CompareTextNatural(a, b) : CompareTextIgnoreCase(a, b);
}

void SortByName(std::vector<FileEntry>& rows, TextOrder order)
{
    std::stable_sort(rows.begin(), rows.end(), [order](const FileEntry& a, const FileEntry& b) {
        return CompareColumnTexts(a.Name, b.Name, order) < 0;
    });
}

} // namespace zenkaru
