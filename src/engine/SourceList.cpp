#include "engine/SourceList.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "locale/TextCompare.h"

namespace zenkaru {

void SortByName(std::vector<FileEntry>& rows, TextOrder order)
{
    // One key per name rather than a linguistic comparison per pair: large folders sort in a blink.
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    for (const FileEntry& row : rows) {
        keys.push_back(order == TextOrder::Natural ? NaturalTextSortKey(row.Name) : TextSortKey(row.Name));
    }
    std::vector<std::size_t> sequence(rows.size());
    std::iota(sequence.begin(), sequence.end(), std::size_t{0});
    std::sort(sequence.begin(), sequence.end(), [&](std::size_t a, std::size_t b) {
        const int byKey = keys[a].compare(keys[b]);
        return byKey != 0 ? byKey < 0 : rows[a].Name < rows[b].Name;
    });
    std::vector<FileEntry> sorted;
    sorted.reserve(rows.size());
    for (const std::size_t i : sequence) {
        sorted.push_back(std::move(rows[i]));
    }
    rows = std::move(sorted);
}

} // namespace zenkaru
