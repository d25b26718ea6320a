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

std::string FileEntryColumn(const FileEntry& row, int column)
{
    switch (column) {
    case 1:
        return SizeText(row);
    case 2:
        return std::string(KindText(row));
    case 3:
        return FormatRowTime(row.Created);
    case 4:
        return FormatRowTime(row.Modified);
    default:
        return row.Name;
    }
}

namespace {

template <typename Compare> std::vector<int> stableOrder(std::size_t size, bool descending, Compare compare)
{
    std::vector<int> order(size);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int result = compare(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
        return descending ? result > 0 : result < 0;
    });
    return order;
}

int compareTimes(RowTime a, RowTime b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

} // namespace

std::vector<int> ColumnSortOrder(const std::vector<FileEntry>& rows, int column, bool descending, TextOrder textOrder)
{
    switch (column) {
    case 1: {
        // Sizes still compare as texts ("10 KB" before "9 KB" in the plain order): made once per row.
        std::vector<std::string> sizes;
        sizes.reserve(rows.size());
        for (const FileEntry& row : rows) {
            sizes.push_back(SizeText(row));
        }
        return stableOrder(rows.size(), descending, [&](std::size_t a, std::size_t b) {
            return CompareColumnTexts(sizes[a], sizes[b], textOrder);
        });
    }
    case 2:
        return stableOrder(rows.size(), descending, [&](std::size_t a, std::size_t b) {
            return CompareColumnTexts(KindText(rows[a]), KindText(rows[b]), textOrder);
        });
    case 3:
    case 4: {
        // Time texts are all "yyyy/mm/dd hh:nn:ss" with four-digit years: digits and separators in the
        // same places, so any collation (digits in their order, as numbers or not) orders them as the
        // seconds they stand for, and the empty text of no time comes first.
        const RowTime FileEntry::*time = column == 3 ? &FileEntry::Created : &FileEntry::Modified;
        return stableOrder(rows.size(), descending,
                           [&](std::size_t a, std::size_t b) { return compareTimes(rows[a].*time, rows[b].*time); });
    }
    default:
        return stableOrder(rows.size(), descending, [&](std::size_t a, std::size_t b) {
            return CompareColumnTexts(rows[a].Name, rows[b].Name, textOrder);
        });
    }
}

} // namespace zenkaru
