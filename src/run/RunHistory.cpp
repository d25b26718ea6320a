/*
 * Names new run journals, removes old undone ones and turns a folder's journals into summaries for
 * a list. CreateRunJournal and ListRunJournals both take their names from journalNames and pass
 * each journal to summarize, which parses the two ends of the file, and falls back to a backward
 * search and then to a full read while no end marker is found. CountRun turns the resulting record
 * into counts. Nothing is kept between calls: the files are the only state, and runs are compared
 * by UTC seconds even where a journal holds only local time.
 */
#include "run/RunHistory.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <ctime>
#include <optional>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileDescriptor.h"
#include "platform/FileLock.h"
#include "platform/FileOperations.h"
#include "platform/FileTimes.h"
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

// Takes "20240131-235959.log" as number 1 and "20240131-235959_12.log" as number 12. Only the
// shape is tested, not whether the date exists. A bare "_" is refused because isDigits is false
// for empty text, and a number too large for an int because from_chars reports it as out of range.
std::optional<JournalName> readJournalName(const std::string& name)
{
    std::string_view rest = name;
    // Guarantees that 15 characters are left once the extension is gone, which stamp[8] and the
    // substr calls below rely on.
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

// The journals of a folder by name (their order comes from inside them).
std::vector<JournalName> journalNames(const std::string& folder, std::error_code& error)
{
    std::vector<FileEntry> entries;
    error = ListOldFolder(folder, "log", false, entries);
    std::vector<JournalName> journals;
    journals.reserve(entries.size());
    for (FileEntry& entry : entries) {
        // Other .log files in the folder drop out here, which also keeps them from the deletion in
        // CreateRunJournal.
        if (std::optional<JournalName> journal = readJournalName(entry.Name)) {
            journals.push_back(std::move(*journal));
        }
    }
    return journals;
}

// A DateTime counts days, with day 25569 being 1 January 1970. For example, 25570.5 at an offset
// of 3600 gives 1.5 * 86400 - 3600 = 126000. Rounding matters because most fractions of a day have
// no exact binary form, so truncating could lose a second.
std::int64_t utcSecondsOf(DateTime local, std::int64_t utcOffset)
{
    return static_cast<std::int64_t>(std::llround((local - 25569.0) * 86400.0)) - utcOffset;
}

// The fields are taken in UTC, so a clock change can't make the stamps of later runs repeat or go
// back. Zero gives "19700101-000000".
std::string stampOf(std::int64_t utc)
{
    const auto seconds = static_cast<std::time_t>(utc);
    std::tm fields = {};
    ::gmtime_r(&seconds, &fields);
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%04d%02d%02d-%02d%02d%02d", fields.tm_year + 1900, fields.tm_mon + 1,
                  fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return text.data();
}

// The end marker of a journal whose tail holds nothing but an undo's lines: searched backwards, a
// piece at a time, over the undo lines only.
std::optional<JournalEnd> findEndBefore(const std::string& path)
{
    int descriptor = -1;
    if (OpenRegularFileForReading(path, descriptor)) {
        return std::nullopt;
    }
    const FileDescriptor file(descriptor);
    struct stat info = {};
    if (::fstat(file.get(), &info) != 0) {
        return std::nullopt;
    }
    // The size is taken once: lines appended after this point are not looked at.
    auto end = static_cast<std::uint64_t>(info.st_size);
    std::string piece;
    std::string carry; // the start of a line whose rest came in the later piece
    constexpr std::size_t kPiece = 64 * 1024;
    while (end > 0) {
        const std::uint64_t from = end > kPiece ? end - kPiece : 0;
        piece.assign(static_cast<std::size_t>(end - from), '\0');
        if (::pread(file.get(), piece.data(), piece.size(), static_cast<off_t>(from)) !=
            static_cast<ssize_t>(piece.size())) {
            return std::nullopt;
        }
        // The carried text is the end of a line that starts in this piece or an earlier one, so
        // joining it here makes that line whole again.
        piece += carry;
        std::size_t lineEnd = piece.size();
        for (std::size_t i = piece.size(); i-- > 0;) {
            if (piece[i] != '\n' && i != 0) {
                continue;
            }
            const std::size_t lineStart = piece[i] == '\n' ? i + 1 : 0;
            // Leaving before lineEnd is moved keeps this unfinished line for the carry; otherwise
            // it would be lost or judged by its second half.
            if (lineStart == 0 && from != 0) {
                break; // the line may begin in the piece before
            }
            std::string_view line(piece.data() + lineStart, lineEnd - lineStart);
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            if (!line.empty()) {
                if (line.starts_with(kEndTag)) {
                    RunRecord record;
                    bool undoTail = false;
                    // The parser wants a journal's first line as well as its tail, so the marker
                    // is given one with empty fields. Only the end marker is taken from the
                    // result.
                    std::string head(kJournalHead);
                    head += "\t\t\t\n";
                    if (ParseJournalEnds(head, std::string(line) + "\n", true, record, &undoTail) && record.end) {
                        return record.end;
                    }
                    return std::nullopt;
                }
                if (!line.starts_with("#U")) {
                    return std::nullopt; // a row: the run was cut short before any end marker
                }
            }
            lineEnd = i;
        }
        carry = piece.substr(0, lineEnd);
        // Bounds the memory used: text without a line break can't grow from piece to piece, and
        // the search gives up instead.
        if (carry.size() > kPiece) {
            return std::nullopt;
        }
        end = from;
    }
    return std::nullopt;
}

// Reads one journal as a list shows it; false when it is no journal that can be read.
bool summarize(const std::string& path, RunSummary& summary, std::int64_t utcOffset)
{
    summary.path = path;
    std::string tail;
    bool whole = false;
    std::array<std::uint8_t, kHeadBytes> head{};
    std::size_t headLength = 0;
    RunRecord record;
    bool undoTail = false;
    if (ReadFileStart(path, head, headLength) || ReadRegularFileEnd(path, kTailBytes, tail, whole) ||
        !ParseJournalEnds(std::string_view(reinterpret_cast<const char*>(head.data()), headLength), tail, whole, record,
                          &undoTail)) {
        return false;
    }
    // Undo lines are added after the end marker, so a long undo can push it out of the 64 KiB
    // tail. Without this search such a finished run would be taken for one cut short.
    if (!record.end && undoTail) {
        record.end = findEndBefore(path);
    }
    if (!record.end) {
        // Cut short: its rows tell what it did, counted without keeping them.
        std::optional<RunRecord> full;
        if (ReadRunRecordFile(path, full, nullptr, true) || !full) {
            // The run is still listed, with zero counts that this flag marks as unknown.
            summary.counted = false;
        } else {
            record.countedRows = full->countedRows;
            record.countedFailures = full->countedFailures;
        }
    }
    CountRun(record, summary);
    // CountRun leaves startUtc alone, so it is set here. If the local time can't be parsed either,
    // it stays 0 and the run sorts as the oldest.
    summary.startUtc = record.startUtc.value_or(0);
    if (!record.startUtc) {
        // Older journals hold only the local time.
        if (const std::optional<DateTime> local = ParseDateTimeText(record.startTime)) {
            summary.startUtc = utcSecondsOf(*local, utcOffset);
        }
    }
    return true;
}

} // namespace

std::string RunJournalFolder()
{
    // An empty result means there is no state folder; CreateRunJournal answers it with
    // no_such_file_or_directory.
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
    const std::int64_t utcOffset = CurrentUtcOffsetSeconds();
    const std::int64_t now = utcSecondsOf(start, utcOffset);
    const std::string stamp = stampOf(now);
    std::string name;
    // Creating the file is itself the test for a free name, as create refuses an existing one.
    // Checking first would let two processes starting in the same second choose the same name.
    // After "_1000" the file_exists error goes back to the caller.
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

    // Only undone runs older than the days kept are removed, the newest kJournalsKept of them kept.
    std::error_code listError;
    std::vector<RunSummary> removable;
    // From here on the journal exists, so a failure to list or delete old ones is not reported and
    // doesn't refuse the run.
    for (const JournalName& other : journalNames(folder, listError)) {
        RunSummary summary;
        const std::string path = JoinPath(folder, other.name);
        // The new journal is skipped by name, since its first line is not written yet. summarize
        // must come before the tests that read the summary. A run exactly 30 days old (2592000
        // seconds) already qualifies for removal.
        if (other.name == name || !summarize(path, summary, utcOffset) || !summary.complete || !summary.undone ||
            summary.startUtc > now - kJournalDaysKept * 86400 || IsLockedByOther(path)) {
            continue;
        }
        removable.push_back(std::move(summary));
    }
    std::sort(removable.begin(), removable.end(),
              [](const RunSummary& a, const RunSummary& b) { return a.startUtc > b.startUtc; });
    // The newest come first, so with 103 candidates indexes 100 to 102, the three oldest, are
    // deleted.
    for (std::size_t i = kJournalsKept; i < removable.size(); ++i) {
        DeleteFileEntry(removable[i].path);
    }
    return {};
}

// Takes the counts from the end marker, else from the rows held in the record, else from the
// counts that summarize copied in. Without an end marker, stopped and cancelled keep the values
// they had.
void CountRun(const RunRecord& record, RunSummary& summary)
{
    summary.startTime = record.startTime;
    summary.sourceFolder = record.sourceFolder;
    summary.destinationFolder = record.destinationFolder;
    summary.complete = record.complete();
    summary.undone = record.undone();
    summary.partlyUndone = record.partlyUndone();
    if (!record.undos.empty()) {
        summary.lastUndo = record.undos.back();
    }
    if (record.end) {
        // Placeholders are in the marker's row count but are not shown: 12 rows with 2
        // placeholders and 3 failures give 10 rows, 3 failed and 7 converted.
        summary.rows = record.end->rows - record.end->placeholders;
        summary.failed = record.end->failures;
        summary.stopped = record.end->stopped;
        summary.cancelled = record.end->cancelled;
    } else if (!record.rows.empty()) {
        summary.rows = static_cast<int>(record.rows.size());
        summary.failed = static_cast<int>(std::count_if(record.rows.begin(), record.rows.end(),
                                                        [](const LogEntry& row) { return row.ResultText == "ERROR"; }));
    } else {
        summary.rows = record.countedRows;
        summary.failed = record.countedFailures;
    }
    summary.converted = summary.rows - summary.failed;
}

std::vector<RunSummary> ListRunJournals(const std::string& folder, std::error_code& error)
{
    std::vector<RunSummary> runs;
    std::vector<JournalName> journals = journalNames(folder, error);
    // Other errors stay in `error` for the caller, along with whatever journals could be listed.
    if (error == std::errc::no_such_file_or_directory) {
        error.clear();
    }
    // Read once, so that all journals with only a local time are shifted alike and keep their
    // order among themselves.
    const std::int64_t utcOffset = CurrentUtcOffsetSeconds();
    for (const JournalName& journal : journals) {
        RunSummary summary;
        if (summarize(JoinPath(folder, journal.name), summary, utcOffset)) {
            runs.push_back(std::move(summary));
        }
    }
    // By the start inside each journal; the name only breaks ties (runs of one second: _2, _3...).
    std::stable_sort(runs.begin(), runs.end(), [](const RunSummary& a, const RunSummary& b) {
        return a.startUtc != b.startUtc ? a.startUtc < b.startUtc : a.path < b.path;
    });
    return runs;
}

} // namespace zenkaru
