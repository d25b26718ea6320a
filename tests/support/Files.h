#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace zenkaru::test {

// File helpers for tests and benchmarks. Those that make or change something throw when they
// cannot, so that a test stops at the step that went wrong.

// Makes `bytes` the whole content of the file at `path` (mode 0644 when it is new).
void writeFile(const std::string& path, std::string_view bytes);
void writeFile(const std::string& path, std::span<const std::uint8_t> bytes);

// The bytes of a regular file, or nothing when there is none at `path` or it can't be read.
std::optional<std::string> readFile(const std::string& path);
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path);

// Whether there is an entry at `path`; a final link is not followed.
bool exists(const std::string& path);

// lstat() of the entry; throws when there is none.
struct stat statOf(const std::string& path);

// Sets the modification time of the entry itself (a link is not followed); the access time stays.
void setModificationTime(const std::string& path, std::int64_t seconds, long nanoseconds = 0);

// The file's modification time as the lists show it, in the local time zone.
std::string modificationText(const std::string& path);

// The entry's creation time as the lists and the run's log show it: its birth time where the file
// system keeps one, else its modification time; a link is not followed.
std::string creationText(const std::string& path);

// Name → content of a folder's entries; a subfolder's content reads "<folder>", a symbolic link's
// "<link>" followed by its target.
using FolderSnapshot = std::map<std::string, std::string>;
inline constexpr const char* kFolderContent = "<folder>";
inline constexpr const char* kLinkContent = "<link>";
FolderSnapshot snapshot(const std::string& folder);

// Files named and filled "f00000", "f00001"..., and the snapshot of a folder holding just them.
std::vector<std::string> makeNumberedFiles(const std::string& folder, int count);
FolderSnapshot numberedSnapshot(const std::vector<std::string>& names);

} // namespace zenkaru::test
