#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <QObject>

#include "run/ConversionRun.h"
#include "run/RunLocks.h"
#include "run/RunRecord.h"
#include "run/Undo.h"
#include "run/UndoLog.h"
#include "types/LogEntry.h"

class QWidget;

namespace zenkaru {

// Runs a conversion, or the undo of one, on a worker thread while the window stays painted and
// takes no input, as a job: it starts, reports progress and finishes with its result.
class ConversionRunner final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConversionRunner)

public:
    // `window` is the one whose close is refused while a run works.
    explicit ConversionRunner(QWidget* window, QObject* parent = nullptr);

    bool running() const { return m_running; }
    // The one control that takes input while a run works (the window's 中止).
    void setStopControl(QWidget* control) { m_stopControl = control; }
    // Ends the running conversion after its current row; Esc during a run does the same.
    void cancel() { m_cancel.store(true); }

    // Locks the run's folders as the command line does, records the run in a new journal in
    // `journalFolder`, then runs it; returns when it has finished. False, with foldersBusy when
    // another process works in one of the folders, or journalNotCreated when the journal could not
    // be made: nothing ran.
    bool start(ConversionRequest request, const std::string& journalFolder,
               const std::string& lockFolder = RunLockFolder());
    // Reverses the rows of a run, with the same guard as the run.
    UndoResult undo(std::vector<LogEntry>& rows, const std::vector<std::optional<RowIdentity>>& copies,
                    UndoOrder order);
    // Undoes a run from its journal, written ahead and resumable, with the same guard.
    UndoLogOutcome undoJournal(const UndoLogRequest& request);

signals:
    void journalNotCreated(std::error_code error, const std::string& folder);
    // `holder` is the other process's id, 0 when it can't be found.
    void foldersBusy(int holder, const std::string& folder);
    void started(int rows);
    // Rows done so far; emitted on a timer, not once per row.
    void progressed(int done);
    // `result` may be moved from by the receiver; the journal is at `journalPath`.
    void finished(zenkaru::ConversionResult& result, const std::string& journalPath);

private:
    template <class Work> void runGuarded(Work work, std::atomic<int>* done, bool cancellable = false);

    QWidget* m_window;
    QWidget* m_stopControl = nullptr;
    std::atomic<bool> m_cancel{false};
    bool m_running = false;
};

} // namespace zenkaru
