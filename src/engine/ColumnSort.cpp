#include "engine/ColumnSort.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "locale/TextCompare.h"

namespace zenkaru {

int CompareColumnTexts(std::string_view a, std::string_view b, TextOrder order)
{
    return order == TextOrder::Natural ? CompareTextNatural(a, b) : CompareTextIgnoreCase(a, b);
}

const std::string& FileEntryColumn(const FileEntry& row, int column)
{
    switch (column) {
    case 1:
        return row.Size;
    case 2:
        return row.Kind;
    case 3:
        return row.Created;
    case 4:
        return row.Modified;
    default:
        return row.Name;
    }
}

std::vector<int> ColumnSortOrder(const std::vector<FileEntry>& rows, int column, bool descending, TextOrder textOrder)
{
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int result = CompareColumnTexts(FileEntryColumn(rows[static_cast<std::size_t>(a)], column),
                                              FileEntryColumn(rows[static_cast<std::size_t>(b)], column), textOrder);
        return descending ? result > 0 : result < 0;
    });
    return order;
}

} // namespace zenkaru
