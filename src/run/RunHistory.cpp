#include "run/RunHistory.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/FileOperations.h"
#include "platform/FolderListing.h"
#include "platform/UserFolders.h"
#include "platform/WholeFile.h"

namespace zenkaru {
namespace {

constexpr std::string_view kJournalExtension = ".log";
// "yyyymmdd-hhnnss"
constexpr std::size_t kStampLength = 15;
// Room for the first line's two folders, and for the end marker and many undo markers.
constexpr std::size_t kHeadBytes = 3 * 4096;
constexpr std::size_t kTailBytes = 64 * 1024;

struct JournalName
{
    std::string name;
    std::string stamp;
    int number = 1;
};

bool isDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<JournalName> readJournalName(const std::string& name)
{
    std::string_view rest = name;
    if (!rest.ends_with(kJournalExtension) || rest.size() < kStampLength + kJournalExtension.size()) {
        return std::nullopt;
    }
    rest.remove_suffix(kJournalExtension.size());
    const std::string_view stamp = rest.substr(0, kStampLength);
    if (!isDigits(stamp.substr(0, 8)) || stamp[8] != '-' || !isDigits(stamp.substr(9))) {
        return std::nullopt;
    }
    rest.remove_prefix(kStampLength);
    JournalName journal{name, std::string(stamp), 1};
    if (!rest.empty()) {
        if (rest.front() != '_' || !isDigits(rest.substr(1)) ||
            std::from_chars(rest.data() + 1, rest.data() + rest.size(), journal.number).ec != std::errc()) {
            return std::nullopt;
        }
    }
    return journal;
}

// The journals of a folder, oldest first: by start time, then by their number within the second.
std::vector<JournalName> journalNames(const std::string& folder, std::error_code& error)
{
    std::vector<FileEntry> entries;
    error = ListOldFolder(folder, "log", false, entries);
    std::vector<JournalName> journals;
    journals.reserve(entries.size());
    for (FileEntry& entry : entries) {
        if (std::optional<JournalName> journal = readJournalName(entry.Name)) {
            journals.push_back(std::move(*journal));
        }
    }
    std::sort(journals.begin(), journals.end(), [](const JournalName& a, const JournalName& b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.number < b.number;
    });
    return journals;
}

std::string stampOf(DateTime start)
{
    const DateTimeFields f = DecodeDateTime(start);
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%04d%02d%02d-%02d%02d%02d", f.year, f.month, f.day, f.hour, f.minute,
                  f.second);
    return text.data();
}

} // namespace

std::string RunJournalFolder()
{
    const std::string state = UserStateFolder();
    return state.empty() ? std::string() : state + "/zenkaru/runs";
}

std::error_code CreateRunJournal(RunJournal& journal, DateTime start, const std::string& folder)
{
    if (folder.empty()) {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    if (const std::error_code error = MakeFolders(folder, 0700)) {
        return error;
    }
    const std::string stamp = stampOf(start);
    std::string name;
    for (int number = 1;; ++number) {
        name = stamp + (number > 1 ? "_" + std::to_string(number) : std::string()) + std::string(kJournalExtension);
        const std::error_code error = journal.create(JoinPath(folder, name));
        if (!error) {
            break;
        }
        if (error != std::errc::file_exists || number >= 1000) {
            return error;
        }
    }

    std::error_code listError;
    std::vector<JournalName> journals = journalNames(folder, listError);
    // The new one is never removed, also when the clock was set back and it sorts first.
    std::erase_if(journals, [&](const JournalName& j) { return j.name == name; });
    for (std::size_t i = 0; i + kJournalsKept - 1 < journals.size(); ++i) {
        DeleteFileEntry(JoinPath(folder, journals[i].name));
    }
    return {};
}

void CountRun(const RunRecord& record, RunSummary& summary)
{
    summary.startTime = record.startTime;
    summary.sourceFolder = record.sourceFolder;
    summary.destinationFolder = record.destinationFolder;
    summary.complete = record.complete();
    summary.undone = !record.undos.empty();
    if (record.end) {
        summary.rows = record.end->rows - record.end->placeholders;
        summary.failed = record.end->failures;
        summary.stopped = record.end->stopped;
    } else {
        summary.rows = static_cast<int>(record.rows.size());
        summary.failed = static_cast<int>(std::count_if(record.rows.begin(), record.rows.end(),
                                                        [](const LogEntry& row) { return row.ResultText == "ERROR"; }));
    }
    summary.converted = summary.rows - summary.failed;
}

std::vector<RunSummary> ListRunJournals(const std::string& folder, std::error_code& error)
{
    std::vector<RunSummary> runs;
    const std::vector<JournalName> journals = journalNames(folder, error);
    if (error == std::errc::no_such_file_or_directory) {
        error.clear();
    }
    for (const JournalName& journal : journals) {
        RunSummary summary;
        summary.path = JoinPath(folder, journal.name);
        std::string tail;
        bool whole = false;
        std::array<std::uint8_t, kHeadBytes> head{};
        std::size_t headLength = 0;
        RunRecord record;
        if (ReadFileStart(summary.path, head, headLength) ||
            ReadRegularFileEnd(summary.path, kTailBytes, tail, whole) ||
            !ParseJournalEnds(std::string_view(reinterpret_cast<const char*>(head.data()), headLength), tail, whole,
                              record)) {
            continue;
        }
        if (!record.end) {
            // Cut short: its rows tell what it did.
            std::string text;
            std::optional<RunRecord> full;
            if (ReadRegularFile(summary.path, text) || !(full = ParseRunRecord(text))) {
                continue;
            }
            SettleUnfinishedRows(*full);
            record = std::move(*full);
        }
        CountRun(record, summary);
        runs.push_back(std::move(summary));
    }
    return runs;
}

} // namespace zenkaru
