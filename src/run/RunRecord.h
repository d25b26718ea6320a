#pragma once

#include "types/LogEntry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zenkaru {

// A run's journal is its log file with a few lines more, each ending in "\r\n" like the log's:
//
//   #ZENKARU-JOURNAL\t1\t<start time>\t<source folder>\t<destination folder>   the first line
//   > <log line>                   a row's intent, written before its file-system call: the row as
//                                  it will be logged if the call succeeds
//   <log line>                     the row's outcome, as the log shows it
//   #COPY\t<size>\t<modified>      after a converted copy: its size and modification time (seconds
//                                  since 1970), which undo checks before it deletes the copy
//   #END\t<end time>\t<rows>\t<placeholders>\t<failures>\t<stopped>   the end marker, with the
//                                  counts of the target rows handled; stopped 1 when a failure to
//                                  write the journal ended the run early
//   #UNDONE\t<time>\t<rows>\t<skipped>\t<failed>   added by each undo of the journal
//
// Times are local "yyyy/mm/dd hh:nn:ss" texts; folders are escaped as the log's texts are. Every
// other line beginning with "#" is passed over, so that later versions can add lines. Removing the
// lines that begin with "#" or ">" leaves a log in the saved log's format. The rows are the steps in
// the order they were made: in the safe order a row's step may come after others' and a cycle's
// first row has two (to the temporary name and from it, or back), so such a record undoes from its
// last row (UndoOrder::LastToFirst), while the run's own log holds one row per target row.

inline constexpr std::string_view kJournalHead = "#ZENKARU-JOURNAL\t1";
inline constexpr std::string_view kIntentPrefix = "> ";
inline constexpr std::string_view kCopyTag = "#COPY";
inline constexpr std::string_view kEndTag = "#END";
inline constexpr std::string_view kUndoneTag = "#UNDONE";

// What a journal knows of a converted copy: it may be deleted by undo only while it is unchanged.
struct CopyFacts
{
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;

    bool operator==(const CopyFacts&) const = default;
};

struct JournalEnd
{
    std::string time;
    int rows = 0;
    int placeholders = 0;
    int failures = 0;
    bool stopped = false;
};

struct JournalUndo
{
    std::string time;
    int rows = 0;
    int skipped = 0;
    int failed = 0;
};

// A log file or journal as read.
struct RunRecord
{
    bool journal = false;
    std::string startTime;
    std::string sourceFolder;
    std::string destinationFolder;
    std::optional<JournalEnd> end; // a journal without it was cut short
    std::vector<JournalUndo> undos;

    std::vector<LogEntry> rows;
    std::vector<std::optional<CopyFacts>> copies; // one per row
    // Rows whose intent was written but not their outcome: each reads as logged on success until settled.
    std::vector<std::size_t> unfinished;

    bool complete() const { return !journal || end.has_value(); }
};

// Reads a saved log or a journal. On a line that does not parse, returns nothing and sets
// errorLine (1-based). In a journal without its end marker the last line may have been cut by the
// end of the writer: a last line without its line end is then passed over.
std::optional<RunRecord> ParseRunRecord(std::string_view text, int* errorLine = nullptr);

// The first line and the closing lines of a journal, for a list of runs that should not read every
// row: `head` is the start of the file, `tail` its end (`tailIsWhole` when that is all of it). Fills
// the record's head, end marker and undos, no rows; false when `head` is no journal's.
bool ParseJournalEnds(std::string_view head, std::string_view tail, bool tailIsWhole, RunRecord& record);

// Settles each unfinished row by looking at the disk: its old path there, or neither path, means
// the call did not happen (logged as failed, nothing to reverse); only the new path there means it
// did.
void SettleUnfinishedRows(RunRecord& record);

} // namespace zenkaru
