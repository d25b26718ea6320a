/*
 * Presses key sequences in the real main window and checks that the commands run, that text boxes
 * keep undo for themselves and that F5 lists the folder again. init() starts a window with its
 * settings files in place and waits until it is active, because focus and shortcuts depend on
 * that; press() then sends keys to whichever widget holds the focus. Questions are answered by the
 * fixture's script, which cleanup() checks. The last test opens Qt's own input dialog instead and
 * answers it from a timer.
 */
#include <memory>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "ui/Appearance.h"
#include "ui/FileEntryModel.h"
#include "ui/ListView.h"
#include "ui/MainWindowFixture.h"
#include "ui/QtUserDialogs.h"
#include "ui/TfrmMain.h"
#include "ui_TfrmMain.h"

using namespace zenkaru;
using namespace zenkaru::test;

// The desktop's usual keys, pressed where the focus is.
class ShortcutsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keysReachTheirCommands_data();
    void keysReachTheirCommands();
    void textBoxesKeepTheirOwnUndo();
    void f5ListsTheFolderAgain();
    void renameBoxShowsALongNameWhole();

private:
    // Focuses `widget` in the active window and presses `keys` on what then has the focus.
    void press(QWidget* widget, const QKeySequence& keys);

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void ShortcutsTest::initTestCase()
{
    ApplyApplicationLook(*static_cast<QApplication*>(QCoreApplication::instance()));
}

void ShortcutsTest::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    // Without these files the start would show its messages about missing ones, which no test here
    // scripts.
    m_fixture->writeDefaultSettingsFiles();
    makeFiles(m_fixture->documents(), {"a.txt", "b.txt"});
    m_fixture->start();
    TfrmMain& window = m_fixture->window();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

void ShortcutsTest::cleanup()
{
    m_fixture->dialogs().verifyDone();
    m_fixture.reset();
}

// Keys go to the focus widget and not straight to the one passed in, since a widget may hand its
// focus on to another. A check that fails here ends just this helper, and the caller carries on.
void ShortcutsTest::press(QWidget* widget, const QKeySequence& keys)
{
    widget->setFocus();
    QCoreApplication::processEvents();
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused != nullptr);
    QTest::keySequence(focused, keys);
}

void ShortcutsTest::keysReachTheirCommands_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("action");
    QTest::newRow("Ctrl+O loads settings") << "Ctrl+O"
                                           << "DataLoad";
    QTest::newRow("Ctrl+S saves them") << "Ctrl+S"
                                       << "DataSave";
    QTest::newRow("Ctrl+Z undoes the last run") << "Ctrl+Z"
                                                << "UndoRename";
    QTest::newRow("Ctrl+Return runs") << "Ctrl+Return"
                                      << "Rename";
    QTest::newRow("Ctrl+Q quits") << "Ctrl+Q"
                                  << "EndProgram";
}

void ShortcutsTest::keysReachTheirCommands()
{
    QFETCH(QString, keys);
    QFETCH(QString, action);
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    auto* command = window.findChild<QAction*>(action);
    QVERIFY(command != nullptr);
    QCOMPARE(command->shortcut(), QKeySequence(keys));
    // Each asks what it asks when there is nothing to do; answered as a cancel.
    if (action == QStringLiteral("DataLoad")) {
        m_fixture->dialogs().expectOpenFile(QStringLiteral("Zenkaru 設定ファイルを開く"), QString());
    } else if (action == QStringLiteral("DataSave")) {
        // The start loaded Zenkaru.fmt, so the place for the save is known and no message about
        // where to save comes before this one.
        m_fixture->dialogs().expectMessage(QStringLiteral("変換設定データを保存しました。"));
    } else if (action == QStringLiteral("UndoRename")) {
        m_fixture->dialogs().expectMessage(QStringLiteral("元に戻せる変換ログがありません。"));
    } else if (action == QStringLiteral("Rename")) {
        m_fixture->dialogs().expectMessage(QStringLiteral("変換対象ファイルが選択されていません。"));
    }
    QSignalSpy triggered(command, &QAction::triggered);
    // From a list and from a text box alike.
    press(ui.lstvOld, QKeySequence(keys));
    // Exactly one: a key bound to two actions at once would be ambiguous and trigger neither, and
    // a key handled twice would count 2.
    QCOMPARE(triggered.size(), 1);
    if (action == QStringLiteral("EndProgram")) {
        QVERIFY(!window.isVisible());
        return;
    }
    // Closes the first round, so that its question cannot stay in the script and be taken by the
    // second press.
    m_fixture->dialogs().verifyDone();
    if (action == QStringLiteral("DataLoad")) {
        m_fixture->dialogs().expectOpenFile(QStringLiteral("Zenkaru 設定ファイルを開く"), QString());
    } else if (action == QStringLiteral("DataSave")) {
        m_fixture->dialogs().expectMessage(QStringLiteral("変換設定データを保存しました。"));
    } else if (action == QStringLiteral("Rename")) {
        m_fixture->dialogs().expectMessage(QStringLiteral("変換対象ファイルが選択されていません。"));
    } else {
        return; // Ctrl+Z in a text box is the box's own: see below.
    }
    press(ui.cbboxFName, QKeySequence(keys));
    // The spy counts on across both presses, so 2 means one more trigger from inside the text box.
    QCOMPARE(triggered.size(), 2);
}

void ShortcutsTest::textBoxesKeepTheirOwnUndo()
{
    Ui::TfrmMain& ui = m_fixture->ui();
    QSignalSpy undoRun(ui.UndoRename, &QAction::triggered);
    // The start numbers too, which hold their typing to digits and 0..10000.
    ui.ckboxSubNo->setChecked(true);
    const std::pair<QWidget*, QString> typing[] = {{ui.cbboxFName, QStringLiteral("12")},
                                                   {ui.cbboxBName, QStringLiteral("12")},
                                                   {ui.editSNo, QStringLiteral("12")},
                                                   {ui.editSubSNo, QStringLiteral("34")}};
    for (const auto& [box, typed] : typing) {
        box->setFocus();
        QCoreApplication::processEvents();
        QWidget* focused = QApplication::focusWidget();
        // An editable combo box keeps the focus itself and passes keys to its line edit, which is
        // why the keys go to the box but the text is read from lineEdit().
        QCOMPARE(focused, box);
        auto* edit = qobject_cast<QLineEdit*>(box);
        if (edit == nullptr) {
            edit = qobject_cast<QComboBox*>(box)->lineEdit();
        }
        const QString before = edit->text();
        QTest::keyClicks(focused, typed);
        // Both characters must be accepted at the end of the text, or the undo that follows would
        // have nothing to take back.
        QCOMPARE(edit->text(), before + typed);
        QTest::keySequence(focused, QKeySequence(QKeySequence::Undo));
        QVERIFY2(edit->text() == before, qPrintable(box->objectName() + QStringLiteral(": ") + edit->text()));
    }
    // The run's undo was never asked for: no question came up, nothing was triggered.
    QCOMPARE(undoRun.size(), 0);
}

void ShortcutsTest::f5ListsTheFolderAgain()
{
    Ui::TfrmMain& ui = m_fixture->ui();
    const auto listed = [this] {
        QStringList names = namesOf(m_fixture->window().oldRows().rows());
        // Sorted by name, because the test is about which files are listed, not about their order
        // in the window.
        names.sort();
        return names;
    };
    QCOMPARE(listed(), QStringList({"a.txt", "b.txt"}));
    makeFiles(m_fixture->documents(), {"c.txt"});
    press(ui.cbboxFName, QKeySequence(Qt::Key_F5));
    // The button shows itself pressed for a moment, then clicks.
    QTRY_COMPARE(listed(), QStringList({"a.txt", "b.txt", "c.txt"}));
}

void ShortcutsTest::renameBoxShowsALongNameWhole()
{
    const QString name = QStringLiteral("2023年夏休み_京都と奈良の旅行_一日目_清水寺から見た夕焼けの写真_0012.jpg");
    QtUserDialogs dialogs;
    int editWidth = 0;
    int textWidth = 0;
    // inputText() does not return until its dialog is closed, so the timer has to be set up first;
    // it fires inside the dialog's own event loop. The locals captured by reference are still
    // alive then, because this function is waiting in the call.
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [&, poll] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QInputDialog*>(top);
            if (box == nullptr || !box->isVisible()) {
                continue;
            }
            // Stopped at the first visible dialog, so the measuring and the Escape happen once.
            poll->stop();
            auto* edit = box->findChild<QLineEdit*>();
            editWidth = edit->contentsRect().width();
            textWidth = edit->fontMetrics().horizontalAdvance(edit->text());
            QWidget* focused = box->focusWidget();
            QTest::keyClick(focused != nullptr ? focused : box, Qt::Key_Escape);
            return;
        }
    });
    poll->start(20);
    QCOMPARE(dialogs.inputText(nullptr, QStringLiteral("名前の変更"), QStringLiteral("新しい名前"), name),
             std::optional<QString>());
    // Both widths start at 0, so a dialog that was never measured fails here as well.
    QVERIFY2(editWidth > textWidth, qPrintable(QStringLiteral("%1 <= %2").arg(editWidth).arg(textWidth)));
}

QTEST_MAIN(ShortcutsTest)
#include "Shortcuts_test.moc"
