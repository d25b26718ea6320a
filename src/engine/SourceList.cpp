#include "engine/SourceList.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "locale/TextCompare.h"

namespace zenkaru {

namespace {

// One row's place in the sort: the first eight bytes of its key, read as a number so that most
// comparisons end here without looking at the rows, and the row's index.
struct SortItem
{
    std::uint64_t head;
    std::size_t index;
};

std::uint64_t keyHead(std::string_view key)
{
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        head = head << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0U);
    }
    return head;
}

// The keys of every name, one after another in `keys`, the end of key i at ends[i]: names of
// ASCII from the table, or all of them from the collator when one name is beyond the table (keys
// of the two kinds do not compare).
void makeSortKeys(const std::vector<FileEntry>& rows, bool natural, std::string& keys, std::vector<std::size_t>& ends)
{
    std::size_t bytes = 0;
    for (const FileEntry& row : rows) {
        bytes += row.Name.size();
    }
    keys.reserve(natural ? 2 * bytes + 4 * rows.size() : bytes);
    ends.resize(rows.size());
    // Reading the table from the collator once takes as long as the collator's keys of some ten
    // thousand names: a shorter list takes those.
    constexpr std::size_t kTableRows = 10'000;
    bool ascii = rows.size() >= kTableRows;
    for (std::size_t i = 0; i < rows.size() && ascii; ++i) {
        ascii = AppendAsciiSortKey(rows[i].Name, natural, keys);
        ends[i] = keys.size();
    }
    if (ascii) {
        return;
    }
    keys.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        keys += natural ? NaturalTextSortKey(rows[i].Name) : TextSortKey(rows[i].Name);
        ends[i] = keys.size();
    }
}

// Moves each row to its place in one pass around each cycle of `order` (order[k].index is the row
// that goes to k), without a second vector of rows. A large list's rows and order lie far apart in
// memory: each cycle's places are found first in a compact copy of the order (32-bit, as the
// planner indexes lists), and the rows are then fetched a few moves ahead instead of each waited
// for in turn.
void applyOrder(std::vector<FileEntry>& rows, const std::vector<SortItem>& order)
{
    constexpr std::size_t kAhead = 16;
    std::vector<std::uint32_t> from(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        from[k] = static_cast<std::uint32_t>(order[k].index);
    }
    std::vector<std::uint32_t> cycle;
    for (std::size_t start = 0; start < rows.size(); ++start) {
        if (from[start] == start) {
            continue;
        }
        cycle.clear();
        std::uint32_t at = static_cast<std::uint32_t>(start);
        do {
            cycle.push_back(at);
            const std::uint32_t next = from[at];
            from[at] = at;
            at = next;
        } while (at != start);
        FileEntry held = std::move(rows[start]);
        for (std::size_t i = 0; i + 1 < cycle.size(); ++i) {
            if (i + kAhead < cycle.size()) {
                const char* ahead = reinterpret_cast<const char*>(&rows[cycle[i + kAhead]]);
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + sizeof(FileEntry) - 1);
            }
            rows[cycle[i]] = std::move(rows[cycle[i + 1]]);
        }
        rows[cycle.back()] = std::move(held);
    }
}

} // namespace

void SortByName(std::vector<FileEntry>& rows, TextOrder order)
{
    // One key per name rather than a linguistic comparison per pair: large folders sort in a blink.
    std::string keys;
    std::vector<std::size_t> ends;
    makeSortKeys(rows, order == TextOrder::Natural, keys, ends);
    const auto keyOf = [&](std::size_t i) {
        const std::size_t begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(keys).substr(begin, ends[i] - begin);
    };
    // The heads start after what every key shares ("IMG_" of a camera's names), so that they tell
    // most keys apart and the keys themselves are seldom read.
    std::size_t shared = rows.empty() ? 0 : keyOf(0).size();
    for (std::size_t i = 1; i < rows.size() && shared > 0; ++i) {
        const std::string_view key = keyOf(i);
        shared = std::min(shared, key.size());
        shared = static_cast<std::size_t>(
            std::mismatch(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(shared), keys.begin()).first -
            key.begin());
    }
    std::vector<SortItem> items(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        items[i] = {keyHead(keyOf(i).substr(shared)), i};
    }
    std::sort(items.begin(), items.end(), [&](const SortItem& a, const SortItem& b) {
        if (a.head != b.head) {
            return a.head < b.head;
        }
        const int byKey = keyOf(a.index).compare(keyOf(b.index));
        return byKey != 0 ? byKey < 0 : rows[a.index].Name < rows[b.index].Name;
    });
    std::string().swap(keys);
    std::vector<std::size_t>().swap(ends);
    applyOrder(rows, items);
}

void PrepareSortByName(TextOrder order)
{
    PrepareAsciiSortKeys(order == TextOrder::Natural);
}

NamedFiles SplitNamedFiles(const std::vector<std::string>& paths)
{
    NamedFiles result;
    std::set<std::string> seen;
    bool first = true;
    for (std::string_view path : paths) {
        while (path.size() > 1 && path.back() == '/') {
            path.remove_suffix(1);
        }
        const std::size_t slash = path.rfind('/');
        if (slash == std::string_view::npos || slash + 1 == path.size()) {
            continue;
        }
        // The root's files have the folder "/", every other folder is written without its last "/".
        const std::string folder(path.substr(0, slash == 0 ? 1 : slash));
        if (first) {
            result.folder = folder;
            first = false;
        } else if (folder != result.folder) {
            result.otherFolder = folder;
            result.names.clear();
            return result;
        }
        std::string name(path.substr(slash + 1));
        if (seen.insert(name).second) {
            result.names.push_back(std::move(name));
        }
    }
    return result;
}

std::vector<FileEntry> TakeNamedRows(std::vector<FileEntry>& source, const std::vector<FileEntry>& everyEntry,
                                     const std::vector<std::string>& names)
{
    std::vector<FileEntry> taken;
    taken.reserve(names.size());
    std::vector<bool> moved(source.size(), false);
    const auto byName = [](const std::vector<FileEntry>& rows, const std::string& name) {
        return std::find_if(rows.begin(), rows.end(), [&](const FileEntry& row) { return row.Name == name; });
    };
    for (const std::string& name : names) {
        if (const auto row = byName(source, name); row != source.end()) {
            const auto index = static_cast<std::size_t>(row - source.begin());
            if (!moved[index]) {
                moved[index] = true;
                taken.push_back(*row);
            }
        } else if (const auto entry = byName(everyEntry, name); entry != everyEntry.end()) {
            taken.push_back(*entry);
        }
    }
    std::size_t index = 0;
    std::erase_if(source, [&](const FileEntry&) { return moved[index++]; });
    return taken;
}

} // namespace zenkaru
