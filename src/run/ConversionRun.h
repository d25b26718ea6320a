#pragma once

#include "run/ResultLog.h"
#include "run/RunRecord.h"
#include "types/ConversionSettings.h"
#include "types/DateTime.h"
#include "types/FileIdentity.h"
#include "types/FileEntry.h"
#include "types/LogEntry.h"
#include "types/NewNameEntry.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace zenkaru {

class RunJournal;

// Copy without ckboxDelete; rename when the two folder texts are equal exactly; move otherwise.
ConversionOperation ChooseOperation(bool ckboxDelete, const std::string& sourceFolder,
                                    const std::string& destinationFolder);

// Which file each target row was when the caller listed its folder, in 24 bytes a row: the device is
// the first row's and the size is the row's own, so a row whose file differs in either (a mount
// point, a folder) is not kept, and the run looks at that file itself.
class ListedIdentities final
{
public:
    // `rows` target rows, none known yet.
    void assign(std::size_t rows) { m_rows.assign(rows, Kept{}); }
    std::size_t size() const { return m_rows.size(); }
    void set(std::size_t row, const FileIdentity& file, const FileEntry& target);
    std::optional<FileIdentity> at(std::size_t row, const FileEntry& target) const;

private:
    struct Kept
    {
        std::uint64_t inode = 0; // 0: not known
        std::int64_t modifiedNanoseconds = 0;
        std::int64_t changedNanoseconds = 0;
    };
    std::vector<Kept> m_rows;
    std::uint64_t m_device = 0;
    bool m_hasDevice = false;
};

class TargetReader;

struct ConversionRequest
{
    std::vector<FileEntry> targets;
    std::vector<NewNameEntry> newNames; // row i belongs to targets[i]
    // Which file each target row was when the caller listed the folder, under the run's folder locks
    // (the command line): the run records these instead of looking at each file again. Empty, or
    // not known for a row: the run looks at the file itself.
    ListedIdentities listedFiles;
    // When the targets were listed by their names only (the command line's run with no new times):
    // reads each row's size and times, and its file, just before the row's step, into `targets` and
    // `newNames` themselves; it must be bound to these two lists. The run reads ahead with it on a
    // second thread, in the order of its steps.
    TargetReader* targetReader = nullptr;
    // When the destination is the source and the caller listed it under the run's folder locks: the
    // names of its entries that are no target row, so that the run need not read it again to plan.
    // None: the run reads the destination.
    std::optional<std::vector<std::string>> otherNames;
    std::string sourceFolder;
    std::string destinationFolder;
    ConversionOperation operation = opCopy;
    bool ckboxCTime = false;
    bool ckboxUTime = false;
    DateTime newCreationTime = 0.0;
    DateTime newModificationTime = 0.0;
    // Each row's times are the texts of its new-name row (each file's own shooting date) instead of
    // the two fixed times above; ckboxCTime and ckboxUTime still say which are set.
    bool rowTimes = false;
    // Renames in the order a plan of the whole list gives, so that chains and swaps succeed; off, row
    // by row in list order.
    bool safeOrder = true;
    // Set from another thread (the window's 中止, the command line's SIGINT) to end the run after
    // the current row; a cycle that has begun completes its turn first.
    const std::atomic<bool>* cancel = nullptr;
    // For a caller that prints the log and leaves undo to the journal: the log only as its lines
    // (ConversionResult::logLines) and no identities, so that a large run keeps far less per row.
    bool logAsLines = false;
};

struct ConversionResult
{
    std::vector<LogEntry> log; // empty when the request asked for logLines
    // The same rows, only when the request asked (logAsLines), with why each failed row failed. Its
    // lines are made from the request's targets and new names: the request must outlive it.
    RunLog logLines;
    // One per log row: which file a converted row left at its new path (and for a copy, which file
    // it copied), what undo checks before it touches that path. Empty for logAsLines: the journal
    // has them.
    std::vector<std::optional<RowIdentity>> identities;
    // One per log row: why a failed row failed (the system's reason, or the plan's state). Empty for
    // logAsLines: logLines.reason() tells.
    std::vector<RowFailure> reasons;
    int rows = 0; // target rows handled: all of them unless stopped
    int placeholders = 0;
    int failures = 0;
    // The journal could not be written: the run stopped after the row whose record failed, or
    // before the first row when even the journal's first line failed.
    bool stopped = false;
    std::error_code journalError;
    bool cancelled = false; // ended early on request; `stopped` is set too
    int withoutFlag = 0;    // renames made by check-then-rename (no RENAME_NOREPLACE here)
};

// Runs the conversion. Steps `progress` once per target row, placeholders included. A row whose old
// or new name is empty, "." or "..", or holds "/" fails without touching the disk, as it would reach
// outside its folder. Lists of different lengths cannot be paired: then every real row fails
// untouched.
//
// In the safe order (the request's default) the run first plans the whole list against the
// destination folder's entries as they are (RunPlan.h): the rows in conflict fail without touching
// the disk, the others run after the rows that free their new names, and a cycle turns through one
// temporary name, whole or not at all. The log still holds one row per target row, in list order,
// with its outcome; the journal holds the steps as they were made, the temporary name's included.
//
// With a journal (created by the caller, see RunJournal.h) every row is recorded as it goes and the
// journal ends with its end marker; a failure to write it stops the run (ConversionResult::stopped).
// The main window calls this on its worker thread with the journal made by CreateRunJournal
// (RunHistory.h) and a progress callback that only counts; the result then serves the log window
// as before, and its `identities` go with the rows to UndoConversion.
ConversionResult ExecuteConversion(const ConversionRequest& request, const std::function<void()>& progress = {});
ConversionResult ExecuteConversion(const ConversionRequest& request, RunJournal& journal,
                                   const std::function<void()>& progress = {});

} // namespace zenkaru
