#pragma once

#include "run/RunRecord.h"
#include "types/ConversionSettings.h"
#include "types/DateTime.h"
#include "types/FileEntry.h"
#include "types/LogEntry.h"
#include "types/NewNameEntry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace zenkaru {

class RunJournal;

// Copy without ckboxDelete; rename when the two folder texts are equal exactly; move otherwise.
ConversionOperation ChooseOperation(bool ckboxDelete, const std::string& sourceFolder,
                                    const std::string& destinationFolder);

struct ConversionRequest
{
    std::vector<FileEntry> targets;
    std::vector<NewNameEntry> newNames; // row i belongs to targets[i]
    std::string sourceFolder;
    std::string destinationFolder;
    ConversionOperation operation = opCopy;
    bool ckboxCTime = false;
    bool ckboxUTime = false;
    DateTime newCreationTime = 0.0;
    DateTime newModificationTime = 0.0;
};

struct ConversionResult
{
    std::vector<LogEntry> log;
    std::vector<std::optional<CopyFacts>> copies; // one per log row: what undo checks of a converted copy
    int rows = 0;                                 // target rows handled: all of them unless stopped
    int placeholders = 0;
    int failures = 0;
    // The journal could not be written: the run stopped after the row whose record failed, or
    // before the first row when even the journal's first line failed.
    bool stopped = false;
    std::error_code journalError;
};

// Runs the conversion. Steps `progress` once per target row, placeholders included. A row whose old
// or new name is empty, "." or "..", or holds "/" fails without touching the disk, as it would reach
// outside its folder. Lists of different lengths cannot be paired: then every real row fails
// untouched.
//
// With a journal (created by the caller, see RunJournal.h) every row is recorded as it goes and the
// journal ends with its end marker; a failure to write it stops the run (ConversionResult::stopped).
// The main window calls this on its worker thread with the journal made by CreateRunJournal
// (RunHistory.h) and a progress callback that only counts; the result then serves the log window
// as before, and its `copies` go with the rows to UndoConversion.
ConversionResult ExecuteConversion(const ConversionRequest& request, const std::function<void()>& progress = {});
ConversionResult ExecuteConversion(const ConversionRequest& request, RunJournal& journal,
                                   const std::function<void()>& progress = {});

// One row of a run: the entry `oldName` of the source folder gets `newName` in the destination
// folder by `operation` (a folder row: opRename); the texts are those its log row carries. A planner
// that orders chains of renames feeds such steps, temporary names included.
struct RunStep
{
    ConversionOperation operation;
    const std::string& oldName;
    const std::string& newName;
    const std::string& oldCreated;
    const std::string& oldModified;
    const std::string& newCreated;
    const std::string& newModified;
};

// The folders, times and journal of one run, and the rows it has done so far.
class RunRows final
{
public:
    // Opens both folders (a folder that can't be opened fails each row with its reason) and writes
    // the journal's first line.
    RunRows(const ConversionRequest& request, RunJournal* journal, ConversionResult& result);
    ~RunRows();
    RunRows(const RunRows&) = delete;
    RunRows& operator=(const RunRows&) = delete;

    // intent, file-system call, times, outcome: one log row, journaled. False when the journal could
    // not be written; the run must then stop (the result says so).
    bool convert(const RunStep& step);
    // Logs the step as failed without touching the disk.
    void refuse(const RunStep& step);
    // Writes the end marker with the counts of the result.
    void finish();

    bool stopped() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace zenkaru
