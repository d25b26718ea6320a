#pragma once

#include "engine/ColumnSort.h"
#include "types/FileEntry.h"

#include <string>
#include <vector>

namespace zenkaru {

// Ascending order of the name column, compared as the list views' column sort does
// (CompareColumnTexts); names that compare equal are ordered by their bytes, so that the order
// never depends on the order in which the folder gave its entries.
void SortByName(std::vector<FileEntry>& rows, TextOrder order = TextOrder::Plain);
// Makes now what SortByName needs for a large list beyond the rows themselves (tables read from the
// collator), so that a thread can make it while the folder is being listed. Any thread, any number
// of times; SortByName waits for a making under way rather than making it twice.
void PrepareSortByName(TextOrder order);

// Files chosen in a file manager, split into their one folder and their names in the order given
// (each name once). `otherFolder` is the first folder that differs from `folder`; then the
// selection spans folders and is no source list.
struct NamedFiles
{
    std::string folder;
    std::vector<std::string> names;
    std::string otherFolder;
};
// `paths` are absolute and name files, not folders; "/" alone has no folder and is passed over.
NamedFiles SplitNamedFiles(const std::vector<std::string>& paths);

// Takes the rows named by `names` out of `source`, in the order of `names`. A name the source
// list lacks (a hidden file, or one the kind filter leaves out) is copied from `everyEntry`, the
// folder's listing without a filter; a name in neither is passed over.
std::vector<FileEntry> TakeNamedRows(std::vector<FileEntry>& source, const std::vector<FileEntry>& everyEntry,
                                     const std::vector<std::string>& names);

} // namespace zenkaru
