#pragma once

#include "engine/RunPlan.h"
#include "types/FileIdentity.h"
#include "types/LogEntry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zenkaru {

// A run's journal is its log file with a few lines more, each ending in "\r\n" like the log's:
//
//   #ZENKARU-JOURNAL\t1\t<start time>\t<source folder>\t<destination folder>\t<start, UTC seconds>
//                                  the first line (journals of older versions lack the last field)
//   #PRE\t<dev>\t<inode>           the file at the row's old path, just before its intent: a rename
//                                  leaves that file at the new path
//   > <log line>                   a row's intent, written before its file-system call: the row as
//                                  it will be logged if the call succeeds
//   <log line>                     the row's outcome, as the log shows it. The intents of a block
//                                  of rows may come together, their outcomes after them in the same
//                                  order; intents left without outcomes are settled from the disk
//   #ID\t<dev>\t<inode>\t<size>\t<modified ns>\t<changed ns>[\t<the same five of the original>]
//                                  after a converted copy or a move to another file system: which
//                                  file the run made at its new path, and for a copy which file it
//                                  copied; undo touches a path only while it holds that file
//   #ERR\t<error>\t<state>          after a failed row: the system's error number (0 for none) and,
//                                  for a row the plan refused, its state ("exists", "duplicate"...)
//   #NOTRUN\t<n>                   the last n intents written were not carried out: a run cancelled
//                                  inside a block of rows
//   #FALLBACK                      after a row whose rename had to check the name first, on a file
//                                  system that refuses no-replace renames
//   #END\t<end time>\t<rows>\t<placeholders>\t<failures>\t<stopped>   the end marker, with the
//                                  counts of the target rows handled; stopped 1 when a failure to
//                                  write the journal ended the run early, 2 when it was cancelled
//
// Each undo of the journal adds its own record, written ahead the same way:
//
//   #UNDO\t<time>                  an undo begins (written before its first step: an undo that can't
//                                  record itself does not start)
//   #U>\t<row>\t<step>\t<temporary name>   the intent of one step on the row (counted from 0)
//   #U<\t<row>\t<step>\t<error>    its outcome: 0, or the system's error number
//   #UNDONE\t<time>\t<rows>\t<skipped>\t<failed>   the undo's end, with its counts of files
//
// Times are local "yyyy/mm/dd hh:nn:ss" texts; folders are escaped as the log's texts are. Every
// other line beginning with "#" is passed over, so that later versions can add lines. Removing the
// lines that begin with "#" or ">" leaves a log in the saved log's format. The rows are the steps in
// the order they were made: in the safe order a row's step may come after others' and a cycle's
// first row has two (to the temporary name and from it, or back), so such a record undoes from its
// last row (UndoOrder::LastToFirst), while the run's own log holds one row per target row.
//
// The undo of a saved log (which has no room for such lines) keeps the same lines in a record of its
// own in the state folder (Undo.h), whose first line is #ZENKARU-UNDO.

inline constexpr std::string_view kJournalHead = "#ZENKARU-JOURNAL\t1";
inline constexpr std::string_view kUndoRecordHead = "#ZENKARU-UNDO\t1";
inline constexpr std::string_view kIntentPrefix = "> ";
inline constexpr std::string_view kIdentityTag = "#ID";
inline constexpr std::string_view kPreTag = "#PRE";
inline constexpr std::string_view kFallbackTag = "#FALLBACK";
inline constexpr std::string_view kNotRunTag = "#NOTRUN";
inline constexpr std::string_view kReasonTag = "#ERR";
inline constexpr std::string_view kEndTag = "#END";
inline constexpr std::string_view kUndoBeginTag = "#UNDO";
inline constexpr std::string_view kUndoIntentTag = "#U>";
inline constexpr std::string_view kUndoOutcomeTag = "#U<";
inline constexpr std::string_view kUndoneTag = "#UNDONE";

// What the run left at a converted row's new path, and for a copy the file it copied.
struct RowIdentity
{
    FileIdentity made;
    std::optional<FileIdentity> original;

    bool operator==(const RowIdentity&) const = default;
};

// Why a row failed: the system's reason, or the plan's state for a row refused untouched.
struct RowFailure
{
    std::error_code error;
    std::optional<RowState> state;

    // By the error's number: one read back from a journal is the system's, whatever it was made as.
    bool operator==(const RowFailure& other) const
    {
        return error.value() == other.error.value() && state == other.state;
    }
};

enum class JournalStop { None = 0, JournalFailed = 1, Cancelled = 2 };

struct JournalEnd
{
    std::string time;
    int rows = 0;
    int placeholders = 0;
    int failures = 0;
    bool stopped = false;
    bool cancelled = false; // stopped on request (the state 中止)
};

struct JournalUndo
{
    std::string time;
    int rows = 0;
    int skipped = 0;
    int failed = 0;
};

// The steps an undo makes on a row.
enum class UndoStepKind : char {
    Reverse = 'R',       // from its new path back to its old one
    DeleteCopy = 'D',    // a copy deleted
    ToTemporary = 'T',   // from its new name to the temporary name (a cycle)
    FromTemporary = 'F', // from the temporary name to its old name
    Forward = 'B',       // back to its new name when its cycle could not turn
    TemporaryBack = 'K', // from the temporary name back to its new name
};

struct UndoStepLine
{
    std::size_t row = 0;
    UndoStepKind kind = UndoStepKind::Reverse;
    std::string temporary;
    bool outcome = false; // false: the intent line
    int error = 0;
};

// A log file or journal as read.
struct RunRecord
{
    bool journal = false;
    std::string startTime;
    std::optional<std::int64_t> startUtc; // seconds since 1970, where the journal says
    std::string sourceFolder;
    std::string destinationFolder;
    std::optional<JournalEnd> end; // a journal without it was cut short
    std::vector<JournalUndo> undos;
    // The steps of the undos, in the order written; `undoOpen` when the last undo has no #UNDONE.
    std::vector<UndoStepLine> undoSteps;
    bool undoOpen = false;
    std::string undoBegun; // the time of the last undo's #UNDO line

    std::vector<LogEntry> rows;
    std::vector<std::optional<RowIdentity>> identities; // one per row
    std::vector<bool> fallback;                         // one per row: renamed by check-then-rename
    std::vector<RowFailure> reasons;                    // one per row: why it failed, where it did
    // Rows whose intent was written but not their outcome: each reads as logged on success until
    // settled, with the file the row's old path held just before its call where the journal says.
    std::vector<std::size_t> unfinished;
    std::vector<std::optional<FileIdentity>> unfinishedIdentity;

    // Filled instead of `rows` when read only to be counted.
    int countedRows = 0;
    int countedFailures = 0;

    bool complete() const { return !journal || end.has_value(); }
    // Undone to the end, no file left that failed.
    bool undone() const { return !undoOpen && !undos.empty() && undos.back().failed == 0; }
    bool partlyUndone() const { return undoOpen || (!undos.empty() && undos.back().failed != 0); }
};

// Reads a saved log or a journal. On a line that does not parse, returns nothing and sets
// errorLine (1-based). In a journal without its end marker the last line may have been cut by the
// end of the writer: a last line without its line end is then passed over.
std::optional<RunRecord> ParseRunRecord(std::string_view text, int* errorLine = nullptr);

// The same from a file, read a piece at a time so that memory follows the rows, not the file: a
// line longer than any log line can be (a file of zeros, a sparse file) ends the reading at once as
// a line that does not parse. `countOnly` keeps no rows, only countedRows and countedFailures.
// The error is the system's reason (a file that is not a regular one: operation_not_supported).
std::error_code ReadRunRecordFile(const std::string& path, std::optional<RunRecord>& record, int* errorLine = nullptr,
                                  bool countOnly = false);

// Reads the undo lines of a saved log's own undo record (its first line #ZENKARU-UNDO) into `record`.
bool ParseUndoRecord(std::string_view text, RunRecord& record);

// The first line and the closing lines of a journal, for a list of runs that should not read every
// row: `head` is the start of the file, `tail` its end (`tailIsWhole` when that is all of it). Fills
// the record's head, end marker and undos, no rows; false when `head` is no journal's. `undoTail`
// tells that the tail held nothing but undo lines (the end marker may lie before it).
bool ParseJournalEnds(std::string_view head, std::string_view tail, bool tailIsWhole, RunRecord& record,
                      bool* undoTail = nullptr);

// Settles each unfinished row by looking at the disk: its old path there, or neither path, means
// the call did not happen (logged as failed, nothing to reverse); only the new path there means it
// did. Where the journal named the row's file before the call, the path that holds that file decides.
void SettleUnfinishedRows(RunRecord& record);

// Appends the undo lines.
void AppendUndoIntent(std::string& out, std::size_t row, UndoStepKind kind, std::string_view temporary);
void AppendUndoOutcome(std::string& out, std::size_t row, UndoStepKind kind, int error);
void AppendIdentity(std::string& out, const RowIdentity& identity);
void AppendPreIdentity(std::string& out, const FileIdentity& identity);
void AppendReason(std::string& out, const RowFailure& reason);

} // namespace zenkaru
