#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>
#include <QThread>

#include "support/Files.h"
#include "support/Pictures.h"
#include "ui/Appearance.h"
#include "ui/FileEntryModel.h"
#include "ui/ListView.h"
#include "ui/MainWindowFixture.h"
#include "ui/NewNameModel.h"
#include "ui/ShootingDateReader.h"
#include "ui/TfrmMain.h"
#include "ui_TfrmMain.h"

using namespace zenkaru;
using namespace zenkaru::test;

namespace {

// Holds every picture's read on the worker, after the first `passes`, until opened or until its
// job is abandoned.
class ReadGate
{
public:
    explicit ReadGate(int passes = 0) : m_passes(passes) {}

    ShootingDateReader::FileHook hook()
    {
        return [this](const std::atomic<bool>& cancelled) {
            m_readerThread.store(std::this_thread::get_id());
            if (m_reads.fetch_add(1) < m_passes) {
                return;
            }
            // Bounded, so that a reader that is never told to stop fails the test instead of hanging it.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!m_open.load() && !cancelled.load() && std::chrono::steady_clock::now() < limit) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            if (cancelled.load()) {
                m_sawCancel.store(true);
            }
        };
    }
    void open() { m_open.store(true); }
    int reads() const { return m_reads.load(); }
    bool sawCancel() const { return m_sawCancel.load(); }
    std::thread::id readerThread() const { return m_readerThread.load(); }

private:
    const int m_passes;
    std::atomic<bool> m_open{false};
    std::atomic<int> m_reads{0};
    std::atomic<bool> m_sawCancel{false};
    std::atomic<std::thread::id> m_readerThread{};
};

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// Shooting dates are read on a worker while the window goes on: the names, the run and the order
// command wait for them, a new folder abandons them, closing the window stops them.
class DateReadingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowTakesKeysWhileReadingAndRunWaitsForTheNames();
    void orderChosenWhileReadingSortsWhenDatesAreIn();
    void runNeedsNoDatesOnceTheTokenIsGone();
    void runWaitsForAnOrderStillToCome();
    void newFolderAbandonsTheRead();
    void changedListReadsOnlyItsRows();
    void closingWhileReading();

private:
    ShootingDateReader& reader() const;
    // Types the token into the front text, then puts every file into the target list: the read
    // begins, held at the gate after `passes` files.
    void startHeldRead(int passes = 0);
    QStringList targetNames() const;
    QStringList newNames() const;

    // Made before the windows and dropped after them, whose reader may still call its hook.
    std::unique_ptr<ReadGate> m_gate;
    std::unique_ptr<MainWindowFixture> m_fixture;
    QString m_folder;
};

void DateReadingTest::initTestCase()
{
    ApplyApplicationLook(*static_cast<QApplication*>(QCoreApplication::instance()));
}

void DateReadingTest::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    m_fixture->writeDefaultSettingsFiles();
    m_folder = m_fixture->documents();
    // Named against their shooting order; n.jpg is no picture and stands in by its modification time.
    writePhoto((m_folder + QStringLiteral("/a.jpg")).toStdString(), "2024:05:03 12:00:00");
    writePhoto((m_folder + QStringLiteral("/b.jpg")).toStdString(), "2024:05:01 08:00:00");
    writePhoto((m_folder + QStringLiteral("/c.jpg")).toStdString(), "2024:05:02 10:00:00");
    writeFile((m_folder + QStringLiteral("/n.jpg")).toStdString(), "not a picture");
    setModificationTime((m_folder + QStringLiteral("/n.jpg")).toStdString(), 1'300'000'000);
    m_fixture->start();
    m_fixture->window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture->window()));
}

void DateReadingTest::cleanup()
{
    if (m_gate) {
        m_gate->open();
    }
    if (m_fixture) {
        m_fixture->dialogs().verifyDone();
        m_fixture.reset();
    }
    m_gate.reset();
}

ShootingDateReader& DateReadingTest::reader() const
{
    auto* found = m_fixture->window().findChild<ShootingDateReader*>();
    Q_ASSERT(found != nullptr);
    return *found;
}

void DateReadingTest::startHeldRead(int passes)
{
    m_gate = std::make_unique<ReadGate>(passes);
    reader().setFileHook(m_gate->hook());
    focusOn(m_fixture->ui().cbboxFName);
    typeText(QStringLiteral("<撮影日時>_"));
    triggerAction(m_fixture->window(), "AddListAll");
    QTRY_COMPARE(m_gate->reads(), passes + 1);
}

QStringList DateReadingTest::targetNames() const
{
    return namesOf(m_fixture->window().objRows().rows());
}

QStringList DateReadingTest::newNames() const
{
    return namesOf(m_fixture->window().newRows().rows());
}

void DateReadingTest::windowTakesKeysWhileReadingAndRunWaitsForTheNames()
{
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    startHeldRead(2);
    QVERIFY(m_gate->readerThread() != std::thread::id{});
    QVERIFY(m_gate->readerThread() != std::this_thread::get_id());

    // The bar of the run shows the read; the rows read have their names, the others wait, none
    // shown with a stand-in date.
    QVERIFY(reader().reading());
    QVERIFY(window.progressBar().isTextVisible());
    QTRY_COMPARE(window.progressBar().text(), QStringLiteral("撮影日時を読み込み中 2 / 4"));
    QTRY_COMPARE(newNames(), QStringList({"20240503-_000.jpg", "20240501-_001.jpg", "", ""}));
    QVERIFY(!window.newRows().rows()[3].takenFallback);

    // The window goes on taking keys: typing in the focused box and moving in the target list.
    QCOMPARE(QApplication::focusWidget(), ui.cbboxFName);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    QCOMPARE(ui.cbboxFName->currentText(), QStringLiteral("<撮影日時>_x"));
    QCOMPARE(newNames(), QStringList({"20240503-_x000.jpg", "20240501-_x001.jpg", "", ""}));
    focusOn(ui.lstvObj);
    pressKey(Qt::Key_End);
    QCOMPARE(ui.lstvObj->currentIndex().row(), 3);

    // Ctrl+Return is refused with a word in the status bar: nothing is renamed, nothing asked.
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(QStringLiteral("Ctrl+Return")));
    QVERIFY(window.statusHint().text().startsWith(QStringLiteral("撮影日時を読み込み中です。")));
    QCOMPARE(filesIn(m_folder), QStringList({"a.jpg", "b.jpg", "c.jpg", "n.jpg"}));

    // The dates in, the names come with them; the read and its bar end.
    m_gate->open();
    QTRY_VERIFY(!reader().reading());
    const QString n = QDateTime::fromSecsSinceEpoch(1'300'000'000).toString(QStringLiteral("yyyyMMdd-"));
    QCOMPARE(newNames(), QStringList({"20240503-_x000.jpg", "20240501-_x001.jpg", "20240502-_x002.jpg",
                                      n + QStringLiteral("_x003.jpg")}));
    // Only now, read and found without a date, does n.jpg say its modification time stood in.
    QVERIFY(window.newRows().rows()[3].takenFallback);
    QCOMPARE(window.conflictCountText(), QStringLiteral("競合 0 件"));

    // The same keys now run.
    m_fixture->dialogs().expectWindow(QStringLiteral("変換処理結果"), [](QDialog&) {});
    focusOn(ui.lstvObj);
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(QStringLiteral("Ctrl+Return")));
    QStringList renamed = {"20240503-_x000.jpg", "20240501-_x001.jpg", "20240502-_x002.jpg",
                           n + QStringLiteral("_x003.jpg")};
    renamed.sort();
    QCOMPARE(filesIn(m_folder), renamed);
}

void DateReadingTest::orderChosenWhileReadingSortsWhenDatesAreIn()
{
    TfrmMain& window = m_fixture->window();
    startHeldRead();
    QAction* order = window.findChild<QAction*>(QStringLiteral("mTakenOrder"));
    QVERIFY(order != nullptr && order->isEnabled());
    order->trigger();
    // Not sorted by stand-ins: the rows keep their order until every date is in.
    QCOMPARE(targetNames(), QStringList({"a.jpg", "b.jpg", "c.jpg", "n.jpg"}));
    QCOMPARE(window.statusHint().text(), QStringLiteral("撮影日時を読み終えたら並べ替えます。"));

    m_gate->open();
    QTRY_COMPARE(targetNames(), QStringList({"n.jpg", "b.jpg", "c.jpg", "a.jpg"}));
    const QString n = QDateTime::fromSecsSinceEpoch(1'300'000'000).toString(QStringLiteral("yyyyMMdd-"));
    QTRY_COMPARE(newNames(), QStringList({n + QStringLiteral("_000.jpg"), "20240501-_001.jpg", "20240502-_002.jpg",
                                          "20240503-_003.jpg"}));

    // Once read, the order is immediate and reads nothing again.
    const int reads = m_gate->reads();
    triggerAction(window, "MoveTop");
    selectRows(*m_fixture->ui().lstvObj, {3});
    triggerAction(window, "MoveTop");
    QCOMPARE(targetNames().front(), QStringLiteral("a.jpg"));
    order->trigger();
    QCOMPARE(targetNames(), QStringList({"n.jpg", "b.jpg", "c.jpg", "a.jpg"}));
    QCOMPARE(m_gate->reads(), reads);
    QVERIFY(!reader().reading());
}

void DateReadingTest::runNeedsNoDatesOnceTheTokenIsGone()
{
    // The token taken out again while the read is held: the names need no date, and the run goes
    // ahead, leaving the read.
    Ui::TfrmMain& ui = m_fixture->ui();
    startHeldRead();
    typeInto(ui.cbboxFName, QStringLiteral("p"));
    QCOMPARE(newNames(), QStringList({"p000.jpg", "p001.jpg", "p002.jpg", "p003.jpg"}));
    m_fixture->dialogs().expectWindow(QStringLiteral("変換処理結果"), [](QDialog&) {});
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(QStringLiteral("Ctrl+Return")));
    QCOMPARE(filesIn(m_folder), QStringList({"p000.jpg", "p001.jpg", "p002.jpg", "p003.jpg"}));
    QTRY_VERIFY(m_gate->sawCancel());
    QVERIFY(!reader().reading());
}

void DateReadingTest::runWaitsForAnOrderStillToCome()
{
    // No name uses a date, but the order chosen is still reading: a run now would number the rows
    // in the order the user just asked to change.
    TfrmMain& window = m_fixture->window();
    m_gate = std::make_unique<ReadGate>();
    reader().setFileHook(m_gate->hook());
    typeInto(m_fixture->ui().cbboxFName, QStringLiteral("p"));
    triggerAction(window, "AddListAll");
    QCOMPARE(newNames(), QStringList({"p000.jpg", "p001.jpg", "p002.jpg", "p003.jpg"}));
    window.findChild<QAction*>(QStringLiteral("mTakenOrder"))->trigger();
    QTRY_COMPARE(m_gate->reads(), 1);
    focusOn(m_fixture->ui().lstvObj);
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(QStringLiteral("Ctrl+Return")));
    QVERIFY(window.statusHint().text().startsWith(QStringLiteral("撮影日時を読み込み中です。")));
    QCOMPARE(filesIn(m_folder), QStringList({"a.jpg", "b.jpg", "c.jpg", "n.jpg"}));

    m_gate->open();
    QTRY_COMPARE(targetNames(), QStringList({"n.jpg", "b.jpg", "c.jpg", "a.jpg"}));
    m_fixture->dialogs().expectWindow(QStringLiteral("変換処理結果"), [](QDialog&) {});
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(QStringLiteral("Ctrl+Return")));
    // Numbered in shooting order: n.jpg, the oldest by its stand-in, is p000.
    QCOMPARE(filesIn(m_folder), QStringList({"p000.jpg", "p001.jpg", "p002.jpg", "p003.jpg"}));
    QFile first(m_folder + QStringLiteral("/p000.jpg"));
    QVERIFY(first.open(QIODevice::ReadOnly));
    QCOMPARE(first.readAll(), QByteArray("not a picture"));
}

void DateReadingTest::newFolderAbandonsTheRead()
{
    // Another folder with the same names, shot in another year: its rows must never get the first
    // folder's dates.
    Ui::TfrmMain& ui = m_fixture->ui();
    const QString other = m_folder + QStringLiteral("/other");
    QVERIFY(QDir().mkpath(other));
    writePhoto((other + QStringLiteral("/a.jpg")).toStdString(), "2019:01:02 03:04:05");
    writePhoto((other + QStringLiteral("/b.jpg")).toStdString(), "2019:06:07 08:09:10");
    startHeldRead();
    const int readsBefore = m_gate->reads();

    typeInto(ui.cbboxOldFolder, other);
    pressKey(Qt::Key_Return);
    // The worker is told at once; the file in hand is its last.
    QTRY_VERIFY(m_gate->sawCancel());
    QVERIFY(!reader().reading());
    QCOMPARE(m_fixture->window().newRows().size(), 0);
    QCOMPARE(m_fixture->window().progressBar().isTextVisible(), false);

    m_gate->open();
    triggerAction(m_fixture->window(), "AddListAll");
    QTRY_VERIFY(!reader().reading());
    QTRY_COMPARE(newNames(), QStringList({"20190102-_000.jpg", "20190607-_001.jpg"}));
    QVERIFY(m_gate->reads() > readsBefore);
}

void DateReadingTest::changedListReadsOnlyItsRows()
{
    // Two rows leave the list while the first picture is held: the read for four stops and one for
    // the two that stay begins, without the rows that left.
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    startHeldRead();
    selectRows(*ui.lstvObj, {2, 3});
    triggerAction(window, "DelList");
    QCOMPARE(targetNames(), QStringList({"a.jpg", "b.jpg"}));
    QTRY_VERIFY(m_gate->sawCancel());
    QVERIFY(reader().reading());
    QTRY_COMPARE(window.progressBar().text(), QStringLiteral("撮影日時を読み込み中 0 / 2"));
    QCOMPARE(newNames(), QStringList({"", ""}));

    m_gate->open();
    QTRY_VERIFY(!reader().reading());
    QCOMPARE(newNames(), QStringList({"20240503-_000.jpg", "20240501-_001.jpg"}));
    // Held once for the old list, then for a.jpg and b.jpg only.
    QCOMPARE(m_gate->reads(), 3);
}

void DateReadingTest::closingWhileReading()
{
    TfrmMain& window = m_fixture->window();
    startHeldRead();
    triggerAction(window, "EndProgram");
    QVERIFY(!window.isVisible());
    QTRY_VERIFY(m_gate->sawCancel());
    QVERIFY(!reader().reading());
    // The windows go while the gate stays shut: their reader has nothing left to wait for.
    m_fixture.reset();
}

QTEST_MAIN(DateReadingTest)
#include "DateReading_test.moc"
