#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <QObject>

#include "run/ConversionRun.h"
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

    // Records the run in a new journal in `journalFolder`, then runs it; returns when it has
    // finished. False, with journalNotCreated, when the journal could not be made: nothing ran.
    bool start(const ConversionRequest& request, const std::string& journalFolder);
    // Reverses the rows of a run, with the same guard as the run.
    UndoResult undo(std::vector<LogEntry>& rows, const std::vector<std::optional<RowIdentity>>& copies,
                    UndoOrder order);
    // Undoes a run from its journal, written ahead and resumable, with the same guard.
    UndoLogOutcome undoJournal(const UndoLogRequest& request);

signals:
    void journalNotCreated(std::error_code error, const std::string& folder);
    void started(int rows);
    // Rows done so far; emitted on a timer, not once per row.
    void progressed(int done);
    // `result` may be moved from by the receiver; the journal is at `journalPath`.
    void finished(zenkaru::ConversionResult& result, const std::string& journalPath);

private:
    template <class Work> void runGuarded(Work work, std::atomic<int>* done);

    QWidget* m_window;
    bool m_running = false;
};

} // namespace zenkaru
