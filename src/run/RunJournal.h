#pragma once

#include "run/RunRecord.h"
#include "types/DateTime.h"
#include "types/LogEntry.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "platform/AppendFile.h"

namespace zenkaru {

// The journal a run writes while it works (its lines are described in RunRecord.h). A front end
// creates it before the run, so that a place where it can't be written refuses the run before any
// file is touched, and hands it to ExecuteConversion.
//
// Each row's intent goes to the kernel before the row's file-system call. Its outcome follows in
// the same write() as the next row's intent, or with the end marker: before any later call, so a
// killed process leaves every call it made recorded, and at most the outcome of its last row to be
// settled from the disk. The data is flushed to disk every few thousand rows, by a thread of its own
// so that the run does not wait for the disk, and at the end before the run returns.
class RunJournal final
{
public:
    RunJournal() = default;
    ~RunJournal();
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    // Creates the file. NewOnly refuses anything at `path` (file_exists); ReplaceExisting empties
    // a regular file there, for a journal the user asked to write again.
    std::error_code create(const std::string& path, AppendFile::Create how = AppendFile::Create::NewOnly);
    bool isOpen() const { return m_file.isOpen(); }
    const std::string& path() const { return m_path; }

    // Used by the run, in this order: begin, then per row intend (before its call) and outcome,
    // then end. Each returns the system's reason when the journal could not be written.
    std::error_code begin(DateTime start, const std::string& sourceFolder, const std::string& destinationFolder);
    std::error_code intend(const LogEntry& row);
    void outcome(const LogEntry& row, const std::optional<CopyFacts>& copy);
    std::error_code end(DateTime endTime, const JournalEnd& counts);

private:
    std::error_code flush();
    // Asks the flushing thread for one more flush; the error of an earlier one, if it failed.
    std::error_code requestSync();
    void stopSyncing();

    AppendFile m_file;
    std::string m_path;
    std::string m_buffer;
    int m_rowsSinceSync = 0;

    std::thread m_syncer;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_syncWanted = false;
    bool m_stopSyncer = false;
    std::error_code m_syncError;
};

// Adds an undo's marker to the end of the journal at `path`, flushed to disk.
std::error_code MarkJournalUndone(const std::string& path, const JournalUndo& undo);

// Whether the text begins as a journal does: the test before a journal is written over.
bool IsJournalText(std::string_view text);

} // namespace zenkaru
