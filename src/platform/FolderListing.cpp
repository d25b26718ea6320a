#include "platform/FolderListing.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/FileAttributes.h"
#include "platform/FileTimes.h"

namespace zenkaru {
namespace {

std::string asciiLower(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

std::string_view extensionOf(std::string_view name)
{
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

// The kind filter: one extension without its dot, compared ignoring the letter case of A..Z, "*"
// alone for every file. A text holding ";" is a list of such kinds ("jpg;png"): its items lose
// the blanks around them, an empty item counts for nothing, and an item "*" takes every file.
class KindFilter final
{
public:
    explicit KindFilter(const std::string& filter)
    {
        if (filter.find(';') == std::string::npos) {
            add(filter);
            return;
        }
        const std::string_view list = filter;
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t end = std::min(list.find(';', start), list.size());
            std::string_view item = list.substr(start, end - start);
            while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) {
                item.remove_prefix(1);
            }
            while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) {
                item.remove_suffix(1);
            }
            if (!item.empty()) {
                add(item);
            }
            start = end + 1;
        }
    }

    bool passes(std::string_view extension) const
    {
        if (m_all) {
            return true;
        }
        return std::any_of(m_kinds.begin(), m_kinds.end(),
                           [&](const std::string& kind) { return equalsLowered(extension, kind); });
    }

private:
    void add(std::string_view kind)
    {
        m_kinds.push_back(asciiLower(kind));
        m_all = m_all || m_kinds.back() == "*";
    }

    static bool equalsLowered(std::string_view extension, std::string_view lowered)
    {
        if (extension.size() != lowered.size()) {
            return false;
        }
        for (std::size_t i = 0; i < extension.size(); ++i) {
            char c = extension[i];
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
            if (c != lowered[i]) {
                return false;
            }
        }
        return true;
    }

    std::vector<std::string> m_kinds;
    bool m_all = false;
};

FileTime fileTimeOf(const struct statx_timestamp& t)
{
    return FileTimeFromUnixTime(t.tv_sec, t.tv_nsec);
}

// A row's times as every listing shows them, whether read while listing or later by the run (no
// birth time: the modification time).
void takeTimes(const struct statx& info, FileEntry& row, std::int64_t utcOffset)
{
    const FileTime modified = fileTimeOf(info.stx_mtime);
    const FileTime created = (info.stx_mask & STATX_BTIME) != 0 ? fileTimeOf(info.stx_btime) : modified;
    row.Created = RowTimeFromFileTime(created, utcOffset);
    row.Modified = RowTimeFromFileTime(modified, utcOffset);
}

// Which file the entry is.
FileIdentity identityOf(const struct statx& info)
{
    return {makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino, info.stx_size,
            info.stx_mtime.tv_sec * 1'000'000'000 + info.stx_mtime.tv_nsec,
            info.stx_ctime.tv_sec * 1'000'000'000 + info.stx_ctime.tv_nsec};
}

// A folder's size in bytes per entry at most, as file systems count it (tmpfs 20, ext4 and btrfs
// more), to reserve the rows from.
constexpr off_t kFolderBytesPerEntry = 20;
// A size that is no count of entries (a network file system's) reserves no more than this.
constexpr off_t kMostRowsReserved = off_t{1} << 22;
// Below this many names one thread is quicker than starting a second.
constexpr std::size_t kRowsForTwoThreads = 4096;
// The rows a thread takes at a time: the threads end together even when one of them waits for a core.
constexpr std::size_t kRowsPerTake = 256;

// Fills each named row from its statx, or empties its name when the entry is gone or does not pass.
// Every row is written by one thread only, so the rows and their order are what one thread makes.
class RowStatter final
{
public:
    RowStatter(int dirFd, const KindFilter& filter, bool showFolders, std::vector<FileEntry>& rows,
               std::vector<ListedFile>* files, const std::vector<bool>* later = nullptr,
               std::vector<char>* notRows = nullptr)
        : m_dirFd(dirFd),
          m_filter(filter),
          m_showFolders(showFolders),
          m_rows(rows),
          m_files(files),
          m_later(later),
          m_notRows(notRows)
    {
    }

    void statAll()
    {
        // statx walks the path under RCU: calls in one folder do not wait for each other.
        std::optional<std::thread> helper;
        if (m_rows.size() >= kRowsForTwoThreads) {
            try {
                helper.emplace([this] {
                    // A descriptor of its own: one shared by two threads is counted on every call.
                    const int ownFd = ::openat(m_dirFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
                    statTakes(ownFd >= 0 ? ownFd : m_dirFd);
                    if (ownFd >= 0) {
                        ::close(ownFd);
                    }
                });
            } catch (const std::system_error&) {
                // No second thread: this one does it all.
            }
        }
        statTakes(m_dirFd);
        if (helper) {
            helper->join();
        }
    }

private:
    void statTakes(int dirFd)
    {
        for (;;) {
            const std::size_t begin = m_next.fetch_add(kRowsPerTake, std::memory_order_relaxed);
            if (begin >= m_rows.size()) {
                return;
            }
            const std::size_t end = std::min(begin + kRowsPerTake, m_rows.size());
            for (std::size_t i = begin; i < end; ++i) {
                if (m_later == nullptr || !(*m_later)[i]) {
                    statRow(dirFd, i);
                }
            }
        }
    }

    void statRow(int dirFd, std::size_t i)
    {
        FileEntry& row = m_rows[i];
        const std::string_view name = row.Name;
        struct statx info = {};
        if (::statx(dirFd, row.Name.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                    STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME | STATX_BTIME,
                    &info) != 0) {
            row.Name.clear(); // gone since readdir
            return;
        }
        bool linkToFolder = false;
        if (S_ISLNK(info.stx_mode)) {
            struct stat target = {};
            linkToFolder = ::fstatat(dirFd, row.Name.c_str(), &target, 0) == 0 && S_ISDIR(target.st_mode);
        }
        const std::uint32_t word = AttributeWordFromMode(info.stx_mode, name, linkToFolder);
        const bool isFolderRow = word == kAttributeDirectory;
        if (isFolderRow ? !m_showFolders : ((word & kAttributeDirectory) != 0 || !m_filter.passes(extensionOf(name)))) {
            if (m_notRows != nullptr) {
                (*m_notRows)[i] = 1;
            } else {
                row.Name.clear();
            }
            return;
        }
        row.Bytes = isFolderRow ? FileEntry::kFolderBytes : info.stx_size;
        takeTimes(info, row, m_utcOffset);
        if (m_files != nullptr) {
            (*m_files)[i] = identityOf(info);
        }
    }

    const int m_dirFd;
    const KindFilter& m_filter;
    const bool m_showFolders;
    std::vector<FileEntry>& m_rows;
    std::vector<ListedFile>* m_files;
    const std::vector<bool>* m_later; // rows whose file the caller reads itself
    std::vector<char>* m_notRows;     // entries that are no row, when the caller wants their names
    // One offset for the whole listing, as for every single conversion.
    const std::int64_t m_utcOffset = CurrentUtcOffsetSeconds();
    std::atomic<std::size_t> m_next{0};
};

} // namespace

std::vector<FileEntry> ListOldFolder(const std::string& folder, const std::string& extFilter, bool showFolders,
                                     bool showHidden)
{
    std::vector<FileEntry> rows;
    ListOldFolder(folder, extFilter, showFolders, rows, showHidden);
    return rows;
}

std::error_code ListFolderNames(const std::string& folder, std::vector<std::string>& names)
{
    names.clear();
    const std::error_code error =
        ListFolderNames(folder, [&names](std::string_view name) { names.emplace_back(name); });
    if (error) {
        names.clear();
    }
    return error;
}

std::error_code ListFolderNames(const std::string& folder, const std::function<void(std::string_view)>& take)
{
    // Closed even when `take` throws.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "/" : folder.c_str()), ::closedir);
    if (dir == nullptr) {
        return {errno, std::system_category()};
    }
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            take(name);
        }
        errno = 0;
    }
    // A listing cut short would let a new name pass that an entry holds.
    const int error = errno;
    if (error != 0) {
        return {error, std::system_category()};
    }
    return {};
}

std::error_code CheckFolder(const std::string& path)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0) {
        return {errno, std::system_category()};
    }
    if (!S_ISDIR(info.st_mode)) {
        return std::make_error_code(std::errc::not_a_directory);
    }
    return {};
}

namespace {

std::error_code listOldFolder(const std::string& folder, const std::string& extFilter, bool showFolders,
                              std::vector<FileEntry>& rows, bool showHidden, std::vector<ListedFile>* files,
                              bool namesOnly, std::vector<std::string>* others)
{
    rows.clear();
    if (files != nullptr) {
        files->clear();
    }
    // Paths are folder + "/" + name, so an empty folder text stands for the root.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "/" : folder.c_str()), ::closedir);
    if (dir == nullptr) {
        return {errno, std::system_category()};
    }
    const int dirFd = ::dirfd(dir.get());
    const KindFilter filter(extFilter);
    std::vector<bool> later; // by row, names only: read by the caller
    std::size_t readLater = 0;

    // The names first, then the statx calls, which can be shared out: what a name's entry is
    // decides only whether its own row stays. Room for as many rows as the folder's size suggests:
    // pages reserved and never touched cost nothing, a vector grown by doubling copies its rows.
    struct stat folderInfo = {};
    if (::fstat(dirFd, &folderInfo) == 0 && folderInfo.st_size > 0) {
        rows.reserve(
            static_cast<std::size_t>(std::min<off_t>(folderInfo.st_size / kFolderBytesPerEntry, kMostRowsReserved)));
    }
    if (others != nullptr) {
        others->clear();
    }
    const auto notRow = [others](std::string_view name) {
        if (others != nullptr) {
            others->emplace_back(name);
        }
    };
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            errno = 0;
            continue;
        }
        // A dot-name is hidden (bit 2): a hidden folder is never listed, a hidden file only when asked.
        // The entry type from readdir settles most skips without a statx call: only a folder row
        // passes whatever its kind, and a link or a hidden folder is never one.
        const bool mayBeFolderRow = showFolders && (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN);
        if ((name.front() == '.' && !showHidden) ||
            (entry->d_type == DT_DIR && (!showFolders || name.front() == '.')) ||
            (!mayBeFolderRow && !filter.passes(extensionOf(name)))) {
            notRow(name);
            errno = 0;
            continue;
        }
        rows.emplace_back().Name = name;
        if (namesOnly) {
            // A regular file passing the filter is a row whatever its statx says; what else an entry
            // is, and whether a folder is writable, decide whether it is one, so those are read now.
            later.push_back(entry->d_type == DT_REG);
            readLater += entry->d_type == DT_REG ? 1 : 0;
        }
        errno = 0;
    }
    // The other names stand for what a new name may not take: a listing cut short would miss some.
    if (const int error = errno; error != 0 && others != nullptr) {
        rows.clear();
        others->clear();
        return {error, std::system_category()};
    }
    if (files != nullptr) {
        files->resize(rows.size());
    }
    std::vector<char> notRows;
    if (others != nullptr) {
        notRows.assign(rows.size(), 0);
    }
    if (readLater != rows.size()) {
        RowStatter statter(dirFd, filter, showFolders, rows, files, namesOnly ? &later : nullptr,
                           others != nullptr ? &notRows : nullptr);
        statter.statAll();
    }

    // Rows whose entry went or did not pass, marked by an empty name, leave; the order stays.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Name.empty()) {
            continue;
        }
        if (!notRows.empty() && notRows[i] != 0) {
            others->push_back(std::move(rows[i].Name));
            continue;
        }
        if (kept != i) {
            rows[kept] = std::move(rows[i]);
            if (files != nullptr) {
                (*files)[kept] = (*files)[i];
            }
        }
        ++kept;
    }
    rows.resize(kept);
    if (files != nullptr) {
        files->resize(kept);
    }
    return {};
}

} // namespace

std::error_code ReadTargetRow(int dirFd, FileEntry& row, FileIdentity& file, std::int64_t utcOffset)
{
    struct statx info = {};
    if (::statx(dirFd, row.Name.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME | STATX_BTIME, &info) != 0) {
        return {errno, std::system_category()};
    }
    row.Bytes = info.stx_size;
    takeTimes(info, row, utcOffset);
    file = identityOf(info);
    return {};
}

std::error_code ListOldFolder(const std::string& folder, const std::string& extFilter, bool showFolders,
                              std::vector<FileEntry>& rows, bool showHidden, std::vector<ListedFile>* files)
{
    return listOldFolder(folder, extFilter, showFolders, rows, showHidden, files, false, nullptr);
}

std::error_code ListOldFolderNames(const std::string& folder, const std::string& extFilter, bool showFolders,
                                   std::vector<FileEntry>& rows, bool showHidden, std::vector<std::string>* others)
{
    return listOldFolder(folder, extFilter, showFolders, rows, showHidden, nullptr, true, others);
}

} // namespace zenkaru
