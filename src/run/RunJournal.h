#pragma once

#include "run/RunRecord.h"
#include "types/DateTime.h"
#include "types/LogEntry.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/AppendFile.h"

namespace zenkaru {

// The journal a run writes while it works (its lines are described in RunRecord.h). A front end
// creates it before the run, so that a place where it can't be written refuses the run before any
// file is touched, and hands it to ExecuteConversion.
//
// Each row's intent goes to the kernel before the row's file-system call. Its outcome follows in
// the same write() as the next intent, or with the end marker: before any later call, so a killed
// process leaves every call it made recorded. The intents of a block of rows (PlanSteps::ahead) go
// in one write() before the block's first call, and their outcomes in the write after its last:
// a process killed inside a block leaves the outcomes of that block's rows to be settled from the
// disk, each by which path holds the file its intent named. The data is flushed to disk every few
// thousand rows, by a thread of its own so that the run does not wait for the disk, and at the end
// before the run returns.
class RunJournal final
{
public:
    RunJournal() = default;
    ~RunJournal();
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    // Creates the file, held under its lock until the end marker (AppendFile.h). NewOnly refuses
    // anything at `path` (file_exists); ReplaceExisting empties a regular file there, for a journal
    // the user asked to write again, unless another process holds it (resource_unavailable_try_again).
    std::error_code create(const std::string& path, AppendFile::Create how = AppendFile::Create::NewOnly,
                           bool wait = false);
    bool isOpen() const { return m_file.isOpen(); }
    const std::string& path() const { return m_path; }

    // Used by the run, in this order: begin, then per row intend (before its call) and outcome,
    // then end. Each returns the system's reason when the journal could not be written.
    // `startUtc`: the same moment in seconds since 1970, by which runs are ordered.
    std::error_code begin(DateTime start, std::int64_t startUtc, const std::string& sourceFolder,
                          const std::string& destinationFolder);
    // `before`: the file at the row's old path, by which a killed run's last row is settled.
    std::error_code intend(const LogEntry& row, const std::optional<FileIdentity>& before = std::nullopt);
    // The same with the row's log line made already ("\r\n" included).
    std::error_code intend(std::string_view line, const std::optional<FileIdentity>& before = std::nullopt);
    // A block: holdIntents(), intend() per row (kept, not written), then writeIntents() before the
    // first row's call. On failure none of the block's intents reaches the journal.
    void holdIntents();
    std::error_code writeIntents();
    // The outcomes kept since the last write, written after a block's last call.
    std::error_code writeOutcomes();
    // The last `count` intents written will not be carried out (a cancel inside a block).
    void withdraw(std::size_t count);
    void outcome(const LogEntry& row, const std::optional<RowIdentity>& identity, bool fallback = false,
                 const RowFailure& reason = {});
    void outcome(std::string_view line, const std::optional<RowIdentity>& identity, bool fallback = false,
                 const RowFailure& reason = {});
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
    bool m_holding = false;
    std::size_t m_heldFrom = 0; // where the held intents begin in the buffer

    std::thread m_syncer;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_syncWanted = false;
    bool m_stopSyncer = false;
    std::error_code m_syncError;
};

// Adds an undo's marker to the end of the journal at `path`, flushed to disk.
std::error_code MarkJournalUndone(const std::string& path, const JournalUndo& undo);

// The record an undo writes ahead of its steps (RunRecord.h): the run's own journal, or the undo
// record of a saved log. Held under its lock from open to finish, so one undo at a time.
class UndoRecorder final
{
public:
    // Opens the journal at `path` to add to it; resource_unavailable_try_again while another process
    // holds it (a run still writing it, another undo), unless `wait`.
    std::error_code openJournal(const std::string& path, bool wait);
    // Opens, or makes with its first line, the undo record at `path` for the saved log `logPath`.
    std::error_code openRecord(const std::string& path, const std::string& logPath, bool wait);

    // The undo's first line: an undo whose record can't be written does not start.
    std::error_code begin(const std::string& time);
    std::error_code intend(std::size_t row, UndoStepKind kind, std::string_view temporary = {});
    std::error_code outcome(std::size_t row, UndoStepKind kind, int error);
    // The #UNDONE marker, flushed to disk, and the lock let go.
    std::error_code finish(const JournalUndo& undo);
    bool isOpen() const { return m_file.isOpen(); }

private:
    std::error_code write(const std::string& line);

    AppendFile m_file;
    std::string m_line;
};

// Whether the text begins as a journal does: the test before a journal is written over.
bool IsJournalText(std::string_view text);

} // namespace zenkaru
