#include "ui/ConversionRunner.h"

#include <atomic>
#include <functional>
#include <thread>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "platform/Clock.h"
#include "run/RunHistory.h"
#include "run/RunJournal.h"

namespace zenkaru {
namespace {

constexpr int kProgressInterval = 30; // ms between repaints of the progress bar during a run

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// Swallows the user's input while a run works on its thread: the window keeps painting but takes
// no command, as the run's outcome must be the one its inputs gave when it started. Only the stop
// control and Esc reach `stop`, which ends the run after its current row.
class InputBlocker final : public QObject
{
public:
    InputBlocker(QWidget* window, QWidget* stopControl, std::function<void()> stop)
        : m_window(window), m_stopControl(stopControl), m_stop(std::move(stop))
    {
        qApp->installEventFilter(this);
    }
    ~InputBlocker() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(InputBlocker)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (isUserInput(event->type())) {
            if (m_stop && m_stopControl != nullptr && watched == m_stopControl) {
                return false;
            }
            if (m_stop && event->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                m_stop();
            }
            return true;
        }
        if (event->type() == QEvent::Close && watched == m_window) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    QWidget* m_window;
    QWidget* m_stopControl;
    std::function<void()> m_stop;
};

} // namespace

ConversionRunner::ConversionRunner(QWidget* window, QObject* parent) : QObject(parent), m_window(window) {}

template <class Work> void ConversionRunner::runGuarded(Work work, std::atomic<int>* done, bool cancellable)
{
    QEventLoop loop;
    QTimer progress;
    progress.setInterval(kProgressInterval);
    if (done != nullptr) {
        connect(&progress, &QTimer::timeout, this, [&] { emit progressed(done->load(std::memory_order_relaxed)); });
    }
    const InputBlocker blocker(m_window, m_stopControl,
                               cancellable ? std::function<void()>([this] { cancel(); }) : std::function<void()>());
    m_running = true;
    progress.start();
    std::thread worker([&] {
        work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    progress.stop();
    m_running = false;
    if (done != nullptr) {
        emit progressed(done->load());
    }
}

bool ConversionRunner::start(ConversionRequest request, const std::string& journalFolder, const std::string& lockFolder)
{
    // One run or undo at a time per folder, whichever program starts it; held until the run ends.
    FolderLocks locks;
    if (locks.lock({request.sourceFolder, request.destinationFolder}, false, lockFolder) ==
        std::errc::resource_unavailable_try_again) {
        emit foldersBusy(locks.holder(), locks.heldFolder());
        return false;
    }
    // The run is recorded as it goes, so that it can be undone after a crash or a restart; a place
    // where that can't be done refuses the run.
    RunJournal journal;
    if (const std::error_code failure = CreateRunJournal(journal, Clock::now(), journalFolder)) {
        emit journalNotCreated(failure, journalFolder);
        return false;
    }
    m_cancel.store(false);
    request.cancel = &m_cancel;
    emit started(static_cast<int>(request.targets.size()));
    std::atomic<int> done{0};
    ConversionResult result;
    runGuarded(
        [&] { result = ExecuteConversion(request, journal, [&] { done.fetch_add(1, std::memory_order_relaxed); }); },
        &done, true);
    // The log window shown on `finished` may undo the run, which takes the same locks.
    locks.unlock();
    emit finished(result, journal.path());
    return true;
}

UndoResult ConversionRunner::undo(std::vector<LogEntry>& rows, const std::vector<std::optional<RowIdentity>>& copies,
                                  UndoOrder order)
{
    UndoResult result;
    runGuarded([&] { result = UndoConversion(rows, copies, order); }, nullptr);
    return result;
}

UndoLogOutcome ConversionRunner::undoJournal(const UndoLogRequest& request)
{
    UndoLogOutcome outcome;
    runGuarded([&] { outcome = UndoLogFile(request); }, nullptr);
    return outcome;
}

} // namespace zenkaru
