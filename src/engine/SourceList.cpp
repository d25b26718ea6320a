#include "engine/SourceList.h"

#include <algorithm>
#include <numeric>
#include <set>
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
