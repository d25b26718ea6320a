#pragma once

#include "run/RunLocks.h"
#include "run/RunRecord.h"
#include "run/Undo.h"
#include "types/LogEntry.h"

#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace zenkaru {

// The undo of a log file as a whole, for the command line and the window alike: the log locked and
// read, every row checked, which run it is told, the folders locked, the undo's own record begun
// (an undo that can't record itself does not start), the steps written ahead, the end marked.

// Why an undo did not start; nothing was touched.
enum class UndoLogStop {
    None,
    Unreadable,    // `error`: the system's reason (operation_not_supported: no regular file)
    BadLine,       // `line`: a line that is no log line
    LogBusy,       // `holder`: another process holds the log or its undo record (a run still writing it)
    FolderBusy,    // `holder`, `folder`: another run or undo works there
    NoRecordPlace, // no state folder for a saved log's undo record
    NotRecordable, // `error`: the undo's record (`recordPath`) can't be written
    BadRecord,     // `error`: the saved log's undo record (`recordPath`) can't be read
    AlreadyUndone, // `text`: when it was undone
    BadTime,       // `line`, `text`: an old time that can't be read
    Refused,       // `line`, `refusal`: a row that no run of ours wrote
};

struct UndoLogRequest
{
    std::string path;
    bool wait = false;        // wait for another process instead of refusing
    bool strictOrder = false; // a saved log from its last row instead of as one plan
    std::string stateFolder;  // where a saved log's undo record goes: <state folder>/zenkaru/undos
    std::string lockFolder = RunLockFolder();
};

struct UndoLogOutcome
{
    UndoLogStop stop = UndoLogStop::None;
    std::error_code error;
    int line = 0;
    std::string text;
    int holder = 0;
    std::string folder;
    UndoRefusal refusal = UndoRefusal::None;
    std::string recordPath;

    // Which run it is (for a saved log: its rows' folders, no time).
    bool journal = false;
    std::string startTime;
    std::string sourceFolder;
    std::string destinationFolder;
    std::size_t rowCount = 0;
    bool complete = true; // false: a journal cut short, undone as far as it goes

    UndoResult result;           // its failures name rows of `rows`
    std::vector<LogEntry> rows;  // as read
    std::error_code finishError; // the end marker could not be written
};

// `about` is called once the log is read and checked, before the first step.
UndoLogOutcome UndoLogFile(const UndoLogRequest& request, const std::function<void(const UndoLogOutcome&)>& about = {});

// Where the undo of a saved log keeps its own record: named by what the log holds, so that the same
// log undone again, wherever it lies, finds it. Empty without a state folder.
std::string SavedLogUndoRecordPath(const std::vector<LogEntry>& rows, const std::string& stateFolder);

} // namespace zenkaru
