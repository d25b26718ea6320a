#pragma once

#include "types/FileEntry.h"
#include "types/FileIdentity.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zenkaru {

// The rows of the source list for a folder, in enumeration order: files passing the kind
// filter, plus folders (attribute word exactly 16) when showFolders is set. Hidden files (a name
// starting with ".", attribute bit 2) only with showHidden; a hidden folder never. A folder that
// does not exist or cannot be read gives an empty list. An empty folder text lists the root,
// since paths are folder + "/" + name.
std::vector<FileEntry> ListOldFolder(const std::string& folder, const std::string& extFilter, bool showFolders,
                                     bool showHidden = true);

// Which file a listed row is, from the statx the listing makes anyway: a run that follows at once
// need not look at each file again.
using ListedFile = FileIdentity;

// The same listing into `rows` (replacing what they held), with the system's reason when the
// folder cannot be opened; `rows` is empty then. `files`, when given, gets one ListedFile per row.
std::error_code ListOldFolder(const std::string& folder, const std::string& extFilter, bool showFolders,
                              std::vector<FileEntry>& rows, bool showHidden = true,
                              std::vector<ListedFile>* files = nullptr);

// The same rows for a caller that reads each file itself later (a run, just before each step): a
// regular file's row has its name only, no size or times yet (ReadTargetRow fills them); the rows of
// other entries, whose statx decides whether they are rows at all, are whole. `others`, when given,
// gets the names of the folder's other entries (all that a new name can collide with besides the
// rows): then a listing cut short by an error is an error, and both lists are empty.
std::error_code ListOldFolderNames(const std::string& folder, const std::string& extFilter, bool showFolders,
                                   std::vector<FileEntry>& rows, bool showHidden = true,
                                   std::vector<std::string>* others = nullptr);

// A regular file's size and times as ListOldFolder gives them into `row`, and which file it is into
// `file`, read relative to the open folder `dirFd`; the system's reason when it cannot be read, the
// row then unchanged. `utcOffset` as CurrentUtcOffsetSeconds() gives it, once for all the rows.
std::error_code ReadTargetRow(int dirFd, FileEntry& row, FileIdentity& file, std::int64_t utcOffset);

// The names of every entry of a folder whatever its kind ("." and ".." left out): all that a new
// name can collide with. `names` is replaced; the error is the system's reason when the folder
// cannot be read, and `names` is empty then.
std::error_code ListFolderNames(const std::string& folder, std::vector<std::string>& names);
// The same, handing each name to `take` as it is read, so that no list of them is made. On an error
// some names may have been handed over already: the caller drops what it made of them.
std::error_code ListFolderNames(const std::string& folder, const std::function<void(std::string_view)>& take);

// Empty when `path` names a folder (a link to one counts); not_a_directory when it names something
// else, or the system's reason why it cannot be looked at (no_such_file_or_directory...).
std::error_code CheckFolder(const std::string& path);

} // namespace zenkaru
