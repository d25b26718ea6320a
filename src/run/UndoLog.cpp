/*
 * Undoes a whole log file, be it a run's journal or a saved log, and reports how far it got.
 * UndoLogFile tells the two kinds apart by the file's first bytes, opens the undo's record, reads
 * and checks the rows, locks their folders and hands the rows to UndoRows. A journal is its own
 * undo record, while a saved log gets a separate one in the state folder, named by a hash of its
 * rows. One UndoLogOutcome is filled in on the way and returned early with a stop reason, so a
 * stopped undo still carries what was learned until then.
 */
#include "run/UndoLog.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

#include <unistd.h>

#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/FileOperations.h"
#include "platform/UserFolders.h"
#include "platform/WholeFile.h"
#include "run/ResultLog.h"
#include "run/RunJournal.h"
#include "types/DateTime.h"

namespace zenkaru {
namespace {

// Takes the outcome by value so that a caller can move its own in and return in one statement;
// fields filled in earlier, such as recordPath, stay as they are.
UndoLogOutcome stopped(UndoLogOutcome outcome, UndoLogStop stop, std::error_code error = {})
{
    outcome.stop = stop;
    outcome.error = error;
    return outcome;
}

// Opens the undo's own record before anything is touched: an undo that could not record its steps
// could neither be continued nor be known as done.
bool openRecord(UndoRecorder& recorder, const UndoLogRequest& request, bool journal, UndoLogOutcome& outcome)
{
    std::error_code error;
    if (journal) {
        error = recorder.openJournal(outcome.recordPath, request.wait);
    } else {
        std::string folder;
        std::string name;
        SplitPath(outcome.recordPath, folder, name);
        // The record lists the user's paths, and mode 0700 grants access to the owner alone.
        error = MakeFolders(folder, 0700);
        if (!error) {
            error = recorder.openRecord(outcome.recordPath, request.path, request.wait);
        }
    }
    // This error means that another process holds the lock, so it is told apart from a real write
    // failure and the holder is looked up for the message.
    if (error == std::errc::resource_unavailable_try_again) {
        outcome.holder = LockHolder(outcome.recordPath);
        outcome.stop = UndoLogStop::LogBusy;
        return false;
    }
    if (error) {
        outcome.stop = UndoLogStop::NotRecordable;
        outcome.error = error;
        return false;
    }
    return true;
}

} // namespace

std::string SavedLogUndoRecordPath(const std::vector<LogEntry>& rows, const std::string& stateFolder)
{
    // The empty path is the signal that UndoLogFile turns into NoRecordPlace.
    if (stateFolder.empty()) {
        return {};
    }
    // 64-bit FNV-1a over the rows written out again as log lines, not over the file's own bytes. A
    // change to the hash or to the line format would give known logs a new name, and their earlier
    // undos would no longer be found.
    std::uint64_t hash = 14695981039346656037ULL;
    std::string line;
    for (const LogEntry& row : rows) {
        line.clear();
        AppendLogLine(line, row);
        for (const char c : line) {
            // Without the cast a byte above 0x7F would be sign-extended where char is signed and
            // would flip the hash's upper bits too, so the name would depend on the platform.
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        }
    }
    std::array<char, 24> name{};
    // Sixteen digits with leading zeros, so a hash of 0xab gives 00000000000000ab; with the ending
    // null that takes 17 of the 24 bytes.
    std::snprintf(name.data(), name.size(), "%016llx", static_cast<unsigned long long>(hash));
    return stateFolder + "/zenkaru/undos/" + name.data() + ".log";
}

UndoLogOutcome UndoLogFile(const UndoLogRequest& request, const std::function<void(const UndoLogOutcome&)>& about)
{
    UndoLogOutcome outcome;
    const std::string& path = request.path;
    std::array<std::uint8_t, 64> start{};
    std::size_t startLength = 0;
    // operation_not_supported does not end the undo here: the open below decides whether the path
    // can be read as a regular file.
    if (const std::error_code error = ReadFileStart(path, start, startLength);
        error && error != std::errc::operation_not_supported) {
        return stopped(std::move(outcome), UndoLogStop::Unreadable, error);
    }
    // Opened only to learn whether it can be, and closed at once; the contents are read further
    // down, for a journal after its lock is taken.
    int descriptor = -1;
    if (const std::error_code error = OpenRegularFileForReading(path, descriptor)) {
        return stopped(std::move(outcome), UndoLogStop::Unreadable, error);
    }
    ::close(descriptor);
    outcome.journal = IsJournalText(std::string_view(reinterpret_cast<const char*>(start.data()), startLength));

    // A journal is locked before it is read: a run still writing it refuses the undo.
    UndoRecorder recorder;
    if (outcome.journal) {
        outcome.recordPath = path;
        if (!openRecord(recorder, request, true, outcome)) {
            return outcome;
        }
    }
    std::optional<RunRecord> record;
    // An error means that the file could not be read, an empty record that a line in it could not
    // be understood; the two stops differ for that reason.
    if (const std::error_code error = ReadRunRecordFile(path, record, &outcome.line)) {
        return stopped(std::move(outcome), UndoLogStop::Unreadable, error);
    }
    if (!record) {
        return stopped(std::move(outcome), UndoLogStop::BadLine);
    }
    if (!outcome.journal) {
        // The record's name comes from the rows, so a saved log must be parsed before its record
        // can be opened, the reverse of the order for a journal.
        outcome.recordPath = SavedLogUndoRecordPath(record->rows, request.stateFolder);
        if (outcome.recordPath.empty()) {
            return stopped(std::move(outcome), UndoLogStop::NoRecordPlace);
        }
        if (!openRecord(recorder, request, false, outcome)) {
            return outcome;
        }
        std::string text;
        // Read only once the record is open and locked, so that no other undo is adding to it. The
        // steps of earlier undos join the record here; the error is empty when the text was read
        // but did not parse.
        if (const std::error_code error = ReadRegularFile(outcome.recordPath, text);
            error || !ParseUndoRecord(text, *record)) {
            return stopped(std::move(outcome), UndoLogStop::BadRecord, error);
        }
    }
    if (record->undone()) {
        outcome.text = record->undos.back().time;
        return stopped(std::move(outcome), UndoLogStop::AlreadyUndone);
    }
    // Comes before the checks so that the rows checked below are the very rows that are undone.
    SettleUnfinishedRows(*record);
    std::vector<LogEntry>& rows = record->rows;
    // Everything is checked before the first file is touched, so that a damaged or foreign log
    // changes nothing. Row numbers count rows, as a saved log holds one per line.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (const std::string* time : {&rows[i].OldCreated, &rows[i].OldModified}) {
            if (!ParseDateTimeText(*time)) {
                outcome.line = static_cast<int>(i + 1);
                outcome.text = *time;
                return stopped(std::move(outcome), UndoLogStop::BadTime);
            }
        }
    }
    std::size_t refusedRow = 0;
    outcome.refusal = outcome.journal
                          ? CheckUndoRows(rows, &refusedRow, &record->sourceFolder, &record->destinationFolder)
                          : CheckUndoRows(rows, &refusedRow);
    if (outcome.refusal != UndoRefusal::None) {
        outcome.line = static_cast<int>(refusedRow + 1);
        return stopped(std::move(outcome), UndoLogStop::Refused);
    }

    std::string source;
    std::string destination;
    if (!rows.empty()) {
        std::string name;
        // The first row can speak for all, as CheckUndoRows has just made sure that the old paths
        // share one folder and the new paths share one.
        SplitPath(rows.front().OldPath, source, name);
        SplitPath(rows.front().NewPath, destination, name);
    }
    outcome.startTime = record->startTime;
    outcome.sourceFolder = outcome.journal ? record->sourceFolder : source;
    outcome.destinationFolder = outcome.journal ? record->destinationFolder : destination;
    outcome.rowCount = rows.size();
    outcome.complete = record->complete();
    // Declared at function level so that the locks outlive UndoRows and the end marker. A log
    // without rows names no folder and locks none.
    FolderLocks locks;
    if (!rows.empty() && locks.lock({source, destination}, request.wait, request.lockFolder) ==
                             std::errc::resource_unavailable_try_again) {
        outcome.holder = locks.holder();
        outcome.folder = locks.heldFolder();
        return stopped(std::move(outcome), UndoLogStop::FolderBusy);
    }
    if (about) {
        // The caller sees the run's folders, row count and completeness here, but result and rows
        // are still empty.
        about(outcome);
    }

    const EarlierUndos earlier = SettleEarlierUndos(*record);
    // The record must take its opening line before any step; if that fails, UndoRows is not
    // reached.
    if (const std::error_code error = recorder.begin(FormatDateTimeText(Clock::now()))) {
        return stopped(std::move(outcome), UndoLogStop::NotRecordable, error);
    }
    for (const UndoStepLine& settled : earlier.settled) {
        // Closes the step that a killed undo left without an outcome, before this undo adds steps
        // of its own.
        recorder.outcome(settled.row, settled.kind, settled.error);
    }
    // A run's own record holds its steps as they were made, temporary names included: undone exactly
    // from its last. A saved log holds one row per target in list order: undone as one plan. The
    // rows go to the outcome afterwards, not copied: a large log is held once.
    const UndoOrder order = outcome.journal || request.strictOrder ? UndoOrder::LastToFirst : UndoOrder::Planned;
    outcome.result = UndoRows(rows, record->identities, order, &recorder, &earlier);
    // Moved only after UndoRows has returned, as `rows` refers into the record and is empty from
    // here on.
    outcome.rows = std::move(rows);
    // The end marker is withheld when the undo broke off, so that the record does not pass for a
    // finished undo and a later one can go on from it. Failed rows do not withhold it; their
    // number is written with it.
    if (!outcome.result.recordError && !outcome.result.stopped) {
        const JournalUndo undo{FormatDateTimeText(Clock::now()), outcome.result.rows, outcome.result.skipped,
                               outcome.result.failed};
        outcome.finishError = recorder.finish(undo);
    }
    return outcome;
}

} // namespace zenkaru
