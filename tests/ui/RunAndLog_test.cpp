/*
 * Runs the rename command of the main window on real files and checks the disk, the lists, the log
 * window and the run's record. Each test gets a fresh fixture with a.txt, b.txt and c.txt in
 * m_source, sets the options, fills the target list and triggers Rename. The command returns only
 * after its dialogs are done, so the dialogs a test expects are announced beforehand, and checks
 * on the log window sit in a callback that runs while it is open. What follows the trigger sees
 * the state after the log window has closed.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>

#include "run/ResultLog.h"
#include "run/RunLocks.h"
#include "run/RunRecord.h"
#include "support/Files.h"
#include "support/Pictures.h"
#include "ui/MainWindowFixture.h"
#include "ui/Appearance.h"
#include "ui/FileEntryModel.h"
#include "ui/ListView.h"
#include "ui/LogModel.h"
#include "ui/NewNameModel.h"
#include "ui/TfrmLog.h"
#include "ui/TfrmMain.h"
#include "ui_TfrmLog.h"
#include "ui_TfrmMain.h"

using namespace zenkaru;
using namespace zenkaru::test;

// QTest runs the private slots as tests, with init and cleanup around each one and around each
// data row. The two helpers are plain private methods so that they are not taken for tests.
class RunAndLogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyTargetListChangesNothing();
    void runSaveAndUndo_data();
    void runSaveAndUndo();
    void placeholdersAndFailuresInTheSummary();
    void historiesTakeTheTexts();
    void logThatCannotBeSaved();
    void undoRenameShowsTheLastLog();
    void noInputWhileTheRunWorks();
    void runIsRecordedInTheHistory();
    void noPlaceForTheRecordRefusesTheRun();
    void folderInUseRefusesTheRun();
    void stopEndsTheRunAfterARow_data();
    void stopEndsTheRunAfterARow();
    void failedRowsShowTheirReasons();
    void typedFolderIsAppliedNotRun();
    void hintsLeaveThePanels();
    void creationTimeThatCannotBeSet();
    void timesFromEachShootingDate();

private:
    QStringList filesIn(const QString& folder) const;
    void addAllSorted();

    std::unique_ptr<MainWindowFixture> m_fixture;
    // The folder the window lists at the start; the tests put their further files and subfolders
    // in it.
    QString m_source;
};

void RunAndLogTest::initTestCase()
{
    ApplyApplicationLook(*static_cast<QApplication*>(QCoreApplication::instance()));
}

void RunAndLogTest::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    // The settings and the three files are on disk before the window starts, so its first listing
    // has them.
    m_fixture->writeDefaultSettingsFiles();
    m_source = m_fixture->documents();
    makeFiles(m_source, {"a.txt", "b.txt", "c.txt"});
    m_fixture->start();
}

void RunAndLogTest::cleanup()
{
    // The dialogs belong to the fixture, so they are checked before it is destroyed.
    m_fixture->dialogs().verifyDone();
    m_fixture.reset();
}

QStringList RunAndLogTest::filesIn(const QString& folder) const
{
    // Subfolders are left out: after a move to "out" the source counts as empty although that
    // folder is still in it. The order by name lets callers compare with a fixed list.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

void RunAndLogTest::addAllSorted()
{
    TfrmMain& window = m_fixture->window();
    // Two clicks turn the order by name twice and leave it ascending. The tests build on this:
    // a.txt becomes the first target and so gets number 000.
    clickHeader(*window.form()->lstvOld, 0);
    clickHeader(*window.form()->lstvOld, 0);
    triggerAction(window, "AddListAll");
}

void RunAndLogTest::emptyTargetListChangesNothing()
{
    Ui::TfrmMain& ui = m_fixture->ui();
    ui.cbboxFName->setEditText(QStringLiteral("x"));
    m_fixture->dialogs().expectMessage(QStringLiteral("変換対象ファイルが選択されていません。"));
    ui.Rename->trigger();
    // The refused command did not take the typed "x" into the box's history either.
    QCOMPARE(ui.cbboxFName->count(), 0);
    QCOMPARE(filesIn(m_source), QStringList({"a.txt", "b.txt", "c.txt"}));
}

void RunAndLogTest::runSaveAndUndo_data()
{
    // One row for each way a run can treat the old file. The operation text is both what the log
    // row holds and how the saved line begins, so its padding spaces count. The last two columns
    // are the folder contents while the log window is open, before the undo.
    QTest::addColumn<bool>("deleteOld");
    QTest::addColumn<bool>("otherFolder");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("sourceAfter");
    QTest::addColumn<QStringList>("destinationAfter");
    QTest::newRow("copy") << false << false << "0 COPY  "
                          << QStringList{"a.txt", "b.txt", "c.txt", "n000.txt", "n001.txt", "n002.txt"}
                          << QStringList{};
    QTest::newRow("rename") << true << false << "1 RENAME" << QStringList{"n000.txt", "n001.txt", "n002.txt"}
                            << QStringList{};
    QTest::newRow("move") << true << true << "2 MOVE  " << QStringList{}
                          << QStringList{"n000.txt", "n001.txt", "n002.txt"};
}

void RunAndLogTest::runSaveAndUndo()
{
    QFETCH(bool, deleteOld);
    QFETCH(bool, otherFolder);
    QFETCH(QString, operation);
    QFETCH(QStringList, sourceAfter);
    QFETCH(QStringList, destinationAfter);
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    const QString destination = m_source + QStringLiteral("/out");
    if (otherFolder) {
        makeFolder(m_source, QStringLiteral("out"));
        ui.ckboxFolder->setChecked(true);
        typeInto(ui.cbboxNewFolder, destination);
        // Return applies the typed folder. Without it, Rename would only apply the folder and run
        // nothing, as typedFolderIsAppliedNotRun shows.
        pressKey(Qt::Key_Return);
    }
    ui.ckboxDelete->setChecked(deleteOld);
    ui.cbboxFName->setEditText(QStringLiteral("n"));
    ui.ckboxUTime->setChecked(true);
    ui.btnTime->click();
    addAllSorted();

    const QString logFolder = m_fixture->programFolder();
    // The whole chain of save, undo and close happens inside this callback, while Rename is still
    // being handled. References to locals are fine in it, since trigger() does not return before
    // it ends.
    m_fixture->dialogs().expectWindow(QStringLiteral("変換処理結果"), [&](QDialog&) {
        TfrmLog& log = m_fixture->log();
        Ui::TfrmLog& form = *log.form();
        QCOMPARE(form.lblLog->text(), QStringLiteral("処理対象 3 件    変換済 3 件    未変換 0 件"));
        QCOMPARE(log.rows().size(), 3);
        const LogEntry& first = log.rows().rows().front();
        QCOMPARE(QString::fromStdString(first.Operation + " " + first.OperationText), operation);
        QCOMPARE(first.TimeMode, std::string("2"));
        QCOMPARE(first.NewModified, std::string("2009/01/01 00:00:00"));
        // The files have already been changed when the log window opens; the window reports a
        // finished run.
        QCOMPARE(filesIn(m_source), sourceAfter);
        if (otherFolder) {
            QCOMPARE(filesIn(destination), destinationAfter);
        }
        // The window's progress bar went through every row.
        QCOMPARE(window.progressBar().value(), 3);

        m_fixture->dialogs().expectMessage(QStringLiteral("変換処理結果を保存しました。"));
        QTest::mouseClick(form.btnSave, Qt::LeftButton);
        const QStringList logs = QDir(logFolder).entryList({QStringLiteral("*Zenkaru.log")}, QDir::Files);
        QCOMPARE(logs.size(), 1);
        QFile saved(logFolder + logs.front());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = saved.readAll().split('\n');
        // Three lines that each end in a line break split into four parts, the last of them empty.
        // Splitting at "\n" leaves the "\r" on each line, which is checked below.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].startsWith(operation.toUtf8() + "       2 " + QFile::encodeName(m_source) + "/a.txt\t"));
        QVERIFY(lines[0].endsWith("\r"));
        // Saving also notes the path of the log just written in the shared paths.
        QCOMPARE(QString::fromStdString(m_fixture->head().paths.LogFilePath), logFolder + logs.front());

        m_fixture->dialogs().expectMessage(QStringLiteral(
            "ファイル名を元に戻しました。\r\n\r\n処理対象 3 件\r\nスキップ 0 件\r\n変換成功 3 件\r\n変換失敗 0 件"));
        QTest::mouseClick(form.btnUndo, Qt::LeftButton);
        // The undo empties the log's rows, but the label keeps the counts of the run.
        QCOMPARE(log.rows().size(), 0);
        QCOMPARE(form.lblLog->text(), QStringLiteral("処理対象 3 件    変換済 3 件    未変換 0 件"));
        QCOMPARE(filesIn(m_source), QStringList({"a.txt", "b.txt", "c.txt"}));
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
    });
    ui.Rename->trigger();
    // The run uses up the targets, and the source is listed again. It has three files in every
    // data row, because the undo has put the originals back by now.
    QCOMPARE(window.objRows().size(), 0);
    QCOMPARE(window.newRows().size(), 0);
    QCOMPARE(window.oldRows().size(), 3);
    QCOMPARE(window.progressBar().value(), 0);
    QCOMPARE(window.statusPanel(1).text(), QStringLiteral("選択数 0"));
}

void RunAndLogTest::placeholdersAndFailuresInTheSummary()
{
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    makeFiles(m_source, {"d.txt", "x.txt"});
    clickButton(window.form()->btnExt);
    ui.cbboxFName->setEditText(QStringLiteral("n"));
    addAllSorted();
    // Worked through: the targets are a, b, c, d, x. The insert puts a placeholder at row 1 and
    // moves x to row 5, where it is taken off the list. That leaves a, placeholder, b, c, d.
    selectRows(*ui.lstvObj, {1});
    triggerAction(window, "MoveInsert");
    // Five targets: a placeholder, and a file that is gone by the time of the run.
    selectRows(*ui.lstvObj, {5});
    triggerAction(window, "DelList");
    // Removed only after it became a target, so the run meets a file that has vanished and has to
    // report it.
    QVERIFY(QFile::remove(m_source + QStringLiteral("/d.txt")));
    QCOMPARE(window.objRows().size(), 5);

    m_fixture->dialogs().expectWindow(QStringLiteral("変換処理結果"), [&](QDialog&) {
        TfrmLog& log = m_fixture->log();
        // The placeholder is not counted: four files, of which d.txt fails. The progress bar
        // counts rows and so reaches five.
        QCOMPARE(log.form()->lblLog->text(), QStringLiteral("処理対象 4 件    変換済 3 件    未変換 1 件"));
        QCOMPARE(log.rows().size(), 4);
        QCOMPARE(log.rows().rows()[3].ResultText, std::string("ERROR"));
        QCOMPARE(window.progressBar().value(), 5);
    });
    ui.Rename->trigger();
    // The placeholder used up number 001, so b.txt became n002.txt. x.txt was only taken off the
    // target list, not off the disk.
    QCOMPARE(filesIn(m_source), QStringList({"n000.txt", "n002.txt", "n003.txt", "x.txt"}));
}

void RunAndLogTest::historiesTakeTheTexts()
{
    Ui::TfrmMain& ui = m_fixture->ui();
    ui.ckboxDelete->setChecked(false);
    // The text "abc" is already the last item, and "ABC" differs from it only in case, so one run
    // shows both how an equal item moves and how a similar one is kept.
    ui.cbboxBName->addItems({"ABC", "x", "y", "abc"});
    ui.cbboxBName->setEditText(QStringLiteral("abc"));
    ui.cbboxNewStr->addItems({"keep"});
    // Emptied after the item was added, so that the run finds a box with a history but no text.
    ui.cbboxNewStr->setEditText(QString());
    addAllSorted();
    m_fixture->dialogs().expectWindow(QStringLiteral("変換処理結果"));
    ui.Rename->trigger();
    QStringList items;
    for (int i = 0; i < ui.cbboxBName->count(); ++i) {
        items.append(ui.cbboxBName->itemText(i));
    }
    // The equal item moves to the top; one that differs only in case stays.
    QCOMPARE(items, QStringList({"abc", "ABC", "x", "y"}));
    QCOMPARE(ui.cbboxBName->currentText(), QStringLiteral("abc"));
    QCOMPARE(ui.cbboxSubMark->itemText(0), QStringLiteral("-"));
    // The test types nothing into this box, yet the run leaves its "-" in the history exactly
    // once.
    QCOMPARE(ui.cbboxSubMark->count(), 1);
    // An empty text leaves its box alone.
    QCOMPARE(ui.cbboxNewStr->count(), 1);
    QCOMPARE(ui.cbboxNewStr->currentText(), QString());
}

void RunAndLogTest::logThatCannotBeSaved()
{
    Ui::TfrmMain& ui = m_fixture->ui();
    ui.ckboxDelete->setChecked(false);
    ui.cbboxFName->setEditText(QStringLiteral("n"));
    addAllSorted();
    // A program folder that is really a file: the save has nowhere to go.
    const QString blocker = m_fixture->programFolder() + QStringLiteral("file");
    makeFiles(m_fixture->programFolder(), {"file"});
    m_fixture->dialogs().expectWindow(QStringLiteral("変換処理結果"), [&](QDialog&) {
        // Changed only once the log window is open, so the run itself still worked with the real
        // folder and just the save fails. The trailing slash makes the path treat a plain file as
        // a folder.
        m_fixture->head().paths.ProgramFolder = blocker.toStdString() + "/";
        // The text is a pattern tied to the start only, so whatever follows these two lines does
        // not matter.
        m_fixture->dialogs().expectError(QStringLiteral("^エラーが発生しました。\r\n変換処理結果を保存できません。"));
        QTest::mouseClick(m_fixture->log().form()->btnSave, Qt::LeftButton);
        // A failed save must not cost the user the log: the rows are still there to be saved or
        // undone.
        QCOMPARE(m_fixture->log().rows().size(), 3);
    });
    ui.Rename->trigger();
}

void RunAndLogTest::undoRenameShowsTheLastLog()
{
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    // No run has been made yet, so there is no log to show.
    m_fixture->dialogs().expectMessage(QStringLiteral("元に戻せる変換ログがありません。"));
    ui.UndoRename->trigger();

    ui.cbboxFName->setEditText(QStringLiteral("n"));
    addAllSorted();
    m_fixture->dialogs().expectWindow(QStringLiteral("変換処理結果"));
    ui.Rename->trigger();
    QCOMPARE(filesIn(m_source), QStringList({"n000.txt", "n001.txt", "n002.txt"}));

    // Shown again, closed without undoing: the lists are made afresh all the same.
    triggerAction(window, "AddListAll");
    m_fixture->dialogs().expectWindow(QStringLiteral("変換処理結果"),
                                      [&](QDialog&) { QCOMPARE(m_fixture->log().rows().size(), 3); });
    ui.UndoRename->trigger();
    QCOMPARE(window.objRows().size(), 0);
    QCOMPARE(window.oldRows().size(), 3);

    m_fixture->dialogs().expectWindow(QStringLiteral("変換処理結果"), [&](QDialog&) {
        m_fixture->dialogs().expectMessageMatching(QStringLiteral("^ファイル名を元に戻しました。"));
        QTest::mouseClick(m_fixture->log().form()->btnUndo, Qt::LeftButton);
    });
    ui.UndoRename->trigger();
    QCOMPARE(filesIn(m_source), QStringList({"a.txt", "b.txt", "c.txt"}));
    QCOMPARE(namesOf(window.oldRows().rows()).size(), 3);
    // A log that has been undone is not offered a second time.
    m_fixture->dialogs().expectMessage(QStringLiteral("元に戻せる変換ログがありません。"));
    ui.UndoRename->trigger();
}

void RunAndLogTest::noInputWhileTheRunWorks()
{
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    QStringList many;
    // So many files keep the run busy long enough for the timer below to fire in the middle of it.
    // With the three from init there are 3003 rows.
    for (int i = 0; i < 3000; ++i) {
        many.append(QStringLiteral("m%1").arg(i));
    }
    makeFiles(m_source, many, 1);
    clickButton(window.form()->btnExt);
    triggerAction(window, "AddListAll");
    ui.cbboxFName->setEditText(QStringLiteral("n"));
    // Four digits, because the row numbers go past 999.
    ui.editKeta->setText(QStringLiteral("4"));
    QVERIFY(ui.ckboxDelete->isChecked());

    // A click and a key that arrive while the run works are not taken.
    bool duringRun = false;
    // A zero timer fires the next time events are handled, which is inside the run, as Rename is
    // triggered right after. duringRun records that it really was: had the timer fired later, the
    // input would have tested nothing.
    QTimer::singleShot(0, this, [&] {
        duringRun = window.running();
        QTest::mouseClick(ui.ckboxDelete, Qt::LeftButton);
        QTest::keyClick(ui.cbboxFName, Qt::Key_X);
        // Ending the program is refused like the click and the key; the window is still visible at
        // the end.
        ui.EndProgram->trigger();
    });
    m_fixture->dialogs().expectWindow(QStringLiteral("変換処理結果"),
                                      [&](QDialog&) { QCOMPARE(m_fixture->log().rows().size(), 3003); });
    ui.Rename->trigger();
    QVERIFY(duringRun);
    QVERIFY(ui.ckboxDelete->isChecked());
    // An accepted key would have made this "nx".
    QCOMPARE(ui.cbboxFName->currentText(), QStringLiteral("n"));
    QVERIFY(window.isVisible());
    QCOMPARE(window.oldRows().size(), 3003);
    QVERIFY(window.oldRows().rows().front().Name.starts_with("n"));
}

// The window records its run in the history folder the command line uses, as it goes, and marks
// the record when the run is undone, so that a crash or a restart loses neither.
void RunAndLogTest::runIsRecordedInTheHistory()
{
    Ui::TfrmMain& ui = m_fixture->ui();
    ui.ckboxDelete->setChecked(false);
    ui.cbboxFName->setEditText(QStringLiteral("n"));
    addAllSorted();
    const std::string runs = m_fixture->state().runs();
    m_fixture->dialogs().expectWindow(QStringLiteral("変換処理結果"), [&](QDialog&) {
        // One run leaves exactly one journal in the folder.
        const std::vector<std::string> journals = TempFolder::namesIn(runs);
        QCOMPARE(journals.size(), std::size_t{1});
        const std::string path = runs + "/" + journals.front();
        const std::optional<RunRecord> record = ParseRunRecord(readFile(path).value_or(""));
        QVERIFY(record && record->complete());
        // The record holds the same rows as the log window, so an undo from either works on the
        // same data.
        QVERIFY(record->rows == m_fixture->log().rows().rows());
        QVERIFY(record->identities[0].has_value());

        m_fixture->dialogs().expectMessageMatching(QStringLiteral("^ファイル名を元に戻しました。"));
        QTest::mouseClick(m_fixture->log().form()->btnUndo, Qt::LeftButton);
        // The same file is read again: the mark stands on a line of its own inside the existing
        // record, not in a second file.
        QVERIFY(readFile(path).value().find("\r\n#UNDONE\t") != std::string::npos);
    });
    ui.Rename->trigger();
    // The run made copies, so undoing it takes the copies away and leaves the originals.
    QCOMPARE(filesIn(m_source), QStringList({"a.txt", "b.txt", "c.txt"}));
}

void RunAndLogTest::noPlaceForTheRecordRefusesTheRun()
{
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    // A plain file takes the name the folder needs, so the folder cannot be created and the run
    // has nowhere to write its record.
    writeFile(m_fixture->state().path() + "/zenkaru", "a file where the history folder would go");
    ui.cbboxFName->setEditText(QStringLiteral("n"));
    addAllSorted();
    m_fixture->dialogs().expectError(QStringLiteral("^エラーが発生しました。\r\n変換ログを記録できません。"));
    ui.Rename->trigger();
    // The record must be writable before the first file is touched; a run that could not be
    // recorded is not begun.
    QCOMPARE(filesIn(m_source), QStringList({"a.txt", "b.txt", "c.txt"}));
    // The targets stay chosen.
    QCOMPARE(window.objRows().size(), 3);
}

// Another run or undo in the source folder (here the test holds its lock, as another process
// would) refuses the run with the command line's sentence; nothing moves, the targets stay.
void RunAndLogTest::folderInUseRefusesTheRun()
{
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    ui.cbboxFName->setEditText(QStringLiteral("n"));
    addAllSorted();
    FolderLocks other;
    // lock returns something only when it fails, so an empty result means the test now holds the
    // folder.
    QVERIFY(!other.lock({m_source.toStdString()}, false));
    m_fixture->dialogs().expectError(
        QStringLiteral("^エラーが発生しました。\r\n") + QRegularExpression::escape(m_source) +
        QStringLiteral("\r\n別のプロセス(（PID \\d+）)?がこのフォルダで変換処理か元に戻す処理を"
                       "しています。$"));
    ui.Rename->trigger();
    QCOMPARE(filesIn(m_source), QStringList({"a.txt", "b.txt", "c.txt"}));
    QCOMPARE(window.objRows().size(), 3);
    // A refused run leaves no journal behind, not even an empty one.
    QVERIFY(QDir(QString::fromStdString(m_fixture->state().runs())).entryList(QDir::Files).isEmpty());

    // Once the other is done, the same command runs.
    other.unlock();
    m_fixture->dialogs().expectWindow(QStringLiteral("変換処理結果"));
    ui.Rename->trigger();
    QCOMPARE(filesIn(m_source), QStringList({"n000.txt", "n001.txt", "n002.txt"}));
}

void RunAndLogTest::stopEndsTheRunAfterARow_data()
{
    QTest::addColumn<bool>("escape");
    // The two ways to stop share one test: the row names are the button and the key, and the value
    // picks between them.
    QTest::newRow("中止") << false;
    QTest::newRow("Esc") << true;
}

// 中止 (shown only while a run works) and Esc end the run after its current row: the log shows the
// rows done, they are what the disk holds, and undo brings every file back.
void RunAndLogTest::stopEndsTheRunAfterARow()
{
    QFETCH(bool, escape);
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    QStringList many;
    // With the three from init there are 5003 files, enough for the stop to land well before the
    // last row.
    for (int i = 0; i < 5000; ++i) {
        many.append(QStringLiteral("m%1").arg(i));
    }
    makeFiles(m_source, many, 1);
    // Taken before the run, to compare the folder's size after the stop and its names after the
    // undo.
    const QStringList before = filesIn(m_source);
    clickButton(window.form()->btnExt);
    triggerAction(window, "AddListAll");
    ui.cbboxFName->setEditText(QStringLiteral("n"));
    ui.editKeta->setText(QStringLiteral("4"));
    QVERIFY(ui.ckboxDelete->isChecked());
    QVERIFY(!window.stopButton().isVisible());

    // Esc goes to the widget with the focus, so the main window must have it before the run
    // starts.
    focusOn(ui.cbboxFName);
    bool shown = false;
    // Runs inside the rename, as soon as it first handles events. The button is checked before it
    // is used, because the stop hides it again.
    QTimer::singleShot(0, this, [&] {
        // Beside the progress bar in its panel, covering none of it.
        shown = window.running() && window.stopButton().isVisible() &&
                window.stopButton().parentWidget() == window.progressBar().parentWidget() &&
                !window.stopButton().geometry().intersects(window.progressBar().geometry());
        if (escape) {
            pressKey(Qt::Key_Escape);
        } else {
            clickButton(&window.stopButton());
        }
    });
    int done = 0;
    m_fixture->dialogs().expectWindow(QStringLiteral("変換処理結果"), [&](QDialog&) {
        TfrmLog& log = m_fixture->log();
        done = log.rows().size();
        QVERIFY(!window.stopButton().isVisible());
        QVERIFY2(log.summary().endsWith(QStringLiteral("    中止しました")), qPrintable(log.summary()));
        // Fewer rows than targets prove that the run was cut short and did not just finish.
        QVERIFY(done < 5003);
        const QStringList after = filesIn(m_source);
        // The originals begin with "a", "b", "c" or "m", so the pattern counts renamed files only.
        // If the stop came after 40 rows, 40 files match and the other 4963 keep their old names.
        QCOMPARE(after.filter(QRegularExpression(QStringLiteral("^n\\d{4}"))).size(), done);
        // Renaming neither adds nor removes files, so the stop has left none half done.
        QCOMPARE(after.size(), before.size());
        m_fixture->dialogs().expectMessageMatching(QStringLiteral("^ファイル名を元に戻しました。"));
        clickButton(log.form()->btnUndo);
        QCOMPARE(filesIn(m_source), before);
        clickButton(log.form()->btnOK);
    });
    ui.Rename->trigger();
    QVERIFY(shown);
    QVERIFY(!window.stopButton().isVisible());
}

// A row that fails says why: in the log's last column and as the tool tip of its cells.
void RunAndLogTest::failedRowsShowTheirReasons()
{
    Ui::TfrmMain& ui = m_fixture->ui();
    const QString destination = m_source + QStringLiteral("/out");
    makeFolder(m_source, QStringLiteral("out"));
    // Takes the name meant for the second target, b.txt, with three bytes that can be recognised
    // later.
    makeFiles(destination, {"n001.txt"}, 3);
    ui.ckboxFolder->setChecked(true);
    typeInto(ui.cbboxNewFolder, destination);
    pressKey(Qt::Key_Return);
    ui.cbboxFName->setEditText(QStringLiteral("n"));
    addAllSorted();
    // The answer is yes, so the run goes on with the other rows; the row in conflict is still
    // tried and gets its reason in the log.
    m_fixture->dialogs().expectConfirm(
        QStringLiteral("1 件の変換後の名前が重複しているか、既に存在します。残りを変換しますか？"), true);
    m_fixture->dialogs().expectWindow(QStringLiteral("変換処理結果"), [&](QDialog&) {
        const LogModel& rows = m_fixture->log().rows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.headerData(LogModel::kReasonColumn, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("理由"));
        for (int row = 0; row < 3; ++row) {
            const QString reason = rows.index(row, LogModel::kReasonColumn).data().toString();
            // Only row 1 failed, so it alone has a reason; the other two have an empty one.
            QCOMPARE(reason.isEmpty(), row != 1);
            // Column 2 stands for the ordinary cells. Its tool tip must equal the reason, which
            // means none at all on the rows that worked.
            QCOMPARE(rows.index(row, 2).data(Qt::ToolTipRole).toString(), reason);
        }
        QCOMPARE(rows.index(1, LogModel::kReasonColumn).data().toString(),
                 QStringLiteral("変換後の名前のファイルまたはフォルダが既に存在します。"));
        // The sentence stands whole in its column.
        const ListView& list = *m_fixture->log().form()->lstvLog;
        QVERIFY(list.columnWidth(LogModel::kReasonColumn) >
                list.fontMetrics().horizontalAdvance(rows.index(1, LogModel::kReasonColumn).data().toString()));
        QTest::mouseClick(m_fixture->log().form()->btnOK, Qt::LeftButton);
    });
    ui.Rename->trigger();
    QCOMPARE(filesIn(destination), QStringList({"n000.txt", "n001.txt", "n002.txt"}));
    // The file in the way was not overwritten: it still has the three bytes written at the start.
    QCOMPARE(QFileInfo(destination + QStringLiteral("/n001.txt")).size(), 3);
}

void RunAndLogTest::typedFolderIsAppliedNotRun()
{
    // A folder typed into a box without Enter is not what the lists show: 変換処理 applies it as
    // Enter would and runs nothing, for the source and for the destination alike.
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    const QString other = m_source + QStringLiteral("/other");
    makeFolder(m_source, QStringLiteral("other"));
    makeFiles(other, {"x.txt"});
    addAllSorted();
    ui.cbboxFName->setEditText(QStringLiteral("n"));
    // Typed after the targets were chosen and left without Enter, so the box names one folder
    // while the lists show another.
    typeInto(ui.cbboxOldFolder, other);
    ui.Rename->trigger();
    QCOMPARE(filesIn(m_source), QStringList({"a.txt", "b.txt", "c.txt"}));
    QCOMPARE(filesIn(other), QStringList({"x.txt"}));
    QCOMPARE(namesOf(window.oldRows().rows()), QStringList({"x.txt"}));
    // The targets came from the folder shown before, so they go when the new one is listed.
    QCOMPARE(window.objRows().size(), 0);
    QCOMPARE(window.statusHint().text(),
             QStringLiteral("変換元フォルダを読み込み直しました。変換処理は行っていません。"));

    // The destination typed after the source was listed: applied, not used.
    ui.ckboxFolder->setChecked(true);
    // The reload emptied the targets, so x.txt, the only file of the new source, has to be added
    // again.
    triggerAction(window, "AddListAll");
    typeInto(ui.cbboxNewFolder, m_source);
    ui.Rename->trigger();
    QCOMPARE(filesIn(other), QStringList({"x.txt"}));
    QCOMPARE(filesIn(m_source), QStringList({"a.txt", "b.txt", "c.txt"}));
    // Applied also means taken to the top of the box's history, as Enter would do.
    QCOMPARE(itemsOf(ui.cbboxNewFolder).first(), m_source);
    QCOMPARE(window.statusHint().text(), QStringLiteral("変換先フォルダを設定しました。変換処理は行っていません。"));

    // Applied, the same command runs: the one row moves into the destination shown.
    m_fixture->dialogs().expectWindow(QStringLiteral("変換処理結果"));
    ui.Rename->trigger();
    QCOMPARE(filesIn(other), QStringList());
    // The source is now "other" and the destination is m_source, so x.txt arrives as n000.txt
    // beside the three files that were never touched.
    QCOMPARE(filesIn(m_source), QStringList({"a.txt", "b.txt", "c.txt", "n000.txt"}));
}

void RunAndLogTest::hintsLeaveThePanels()
{
    // A command's hint, as the menu shows it when the pointer rests on the item, stands beside the
    // counts and the conflicts, which stay.
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    addAllSorted();
    QCOMPARE(window.conflictCountText(), QStringLiteral("競合 0 件"));
    // Sends the window the same status tip event as a pointer resting on the menu item, so no real
    // menu has to be opened.
    ui.Rename->showStatusText(&window);
    QCOMPARE(window.statusHint().text(), ui.Rename->statusTip());
    QVERIFY(!ui.Rename->statusTip().isEmpty());
    for (int i = 0; i < 4; ++i) {
        QVERIFY(window.statusPanel(i).isVisible());
    }
    QCOMPARE(window.statusPanel(1).text(), QStringLiteral("選択数 3"));
    QCOMPARE(window.conflictCountText(), QStringLiteral("競合 0 件"));
    QVERIFY(window.statusHint().isVisible());
    // The pointer leaves: the progress bar's panel is the bar's again.
    QStatusTipEvent left{QString()};
    QCoreApplication::sendEvent(&window, &left);
    QVERIFY(!window.statusHint().isVisible());
    QVERIFY(window.progressBar().isVisible());
    QCOMPARE(window.conflictCountText(), QStringLiteral("競合 0 件"));
}

void RunAndLogTest::creationTimeThatCannotBeSet()
{
    // The test folders are on a Linux file system, which keeps no creation time that can be set:
    // the switch says so beside it when it is on, and the run's summary says it was not changed.
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    // A widget on a tab page that is not in front is never visible, so the page has to be shown
    // first for the checks on the note to mean anything.
    ui.PageControl1->setCurrentWidget(ui.tsheetTime);
    QVERIFY(!ui.lblCTimeNote->isVisible());
    clickButton(ui.ckboxCTime);
    QVERIFY(ui.ckboxCTime->isChecked());
    QVERIFY(ui.lblCTimeNote->isVisible());
    QCOMPARE(ui.lblCTimeNote->text(), QStringLiteral("このフォルダでは作成日時を変更できません"));

    addAllSorted();
    ui.cbboxFName->setEditText(QStringLiteral("n"));
    QString summary;
    // The summary is copied while the log window is open and compared after the run.
    m_fixture->dialogs().expectWindow(QStringLiteral("変換処理結果"),
                                      [&](QDialog&) { summary = m_fixture->log().summary(); });
    ui.Rename->trigger();
    // The three files count as done all the same: a creation time that cannot be set is a remark
    // at the end of the line, not a failure.
    QCOMPARE(summary, QStringLiteral("処理対象 3 件    変換済 3 件    未変換 0 件"
                                     "    作成日時は変換先で変更できないため変更していません"));

    // Off, neither the note nor the line.
    clickButton(ui.ckboxCTime);
    QVERIFY(!ui.lblCTimeNote->isVisible());
    // The first run used up its targets, so the second adds the renamed files, now n000.txt to
    // n002.txt, and gives them names with "m".
    addAllSorted();
    ui.cbboxFName->setEditText(QStringLiteral("m"));
    m_fixture->dialogs().expectWindow(QStringLiteral("変換処理結果"),
                                      [&](QDialog&) { summary = m_fixture->log().summary(); });
    ui.Rename->trigger();
    QCOMPARE(summary, QStringLiteral("処理対象 3 件    変換済 3 件    未変換 0 件"));
    QCOMPARE(window.oldRows().size(), 3);
}

void RunAndLogTest::timesFromEachShootingDate()
{
    // With 撮影日時に合わせる each file gets its own shooting date in both times, not the fixed ones;
    // a file without one keeps to its modification time, as the new-name list shows.
    Ui::TfrmMain& ui = m_fixture->ui();
    TfrmMain& window = m_fixture->window();
    writePhoto((m_source + QStringLiteral("/p1.jpg")).toStdString(), "2024:05:03 09:15:02");
    writePhoto((m_source + QStringLiteral("/p2.jpg")).toStdString(), "2023:01:02 03:04:05");
    // Read before the run, as a.txt has no shooting date and must come out with this time.
    const QDateTime textModified = QFileInfo(m_source + QStringLiteral("/a.txt")).lastModified();
    // The photos were written after the window had started; from here on they are in the list too.
    clickButton(ui.btnExt);
    ui.PageControl1->setCurrentWidget(ui.tsheetTime);
    clickButton(ui.ckboxTakenTimes);
    QVERIFY(ui.ckboxTakenTimes->isChecked());
    addAllSorted();
    ui.cbboxFName->setEditText(QStringLiteral("n"));
    QCOMPARE(window.newRows().size(), 5);
    // The times wait for the shooting dates, read on their own thread.
    QTRY_COMPARE(QString::fromStdString(FormatRowTime(window.newRows().rows()[3].Modified)),
                 QStringLiteral("2024/05/03 09:15:02"));
    QTRY_COMPARE(QString::fromStdString(FormatRowTime(window.newRows().rows()[4].Created)),
                 QStringLiteral("2023/01/02 03:04:05"));

    m_fixture->dialogs().expectWindow(QStringLiteral("変換処理結果"), [](QDialog&) {});
    ui.Rename->trigger();
    QCOMPARE(filesIn(m_source), QStringList({"n000.txt", "n001.txt", "n002.txt", "n003.jpg", "n004.jpg"}));
    // A QDateTime made from a date and a time alone is local time, so the shooting date is taken
    // as local and not shifted.
    QCOMPARE(QFileInfo(m_source + QStringLiteral("/n003.jpg")).lastModified(),
             QDateTime(QDate(2024, 5, 3), QTime(9, 15, 2)));
    QCOMPARE(QFileInfo(m_source + QStringLiteral("/n004.jpg")).lastModified(),
             QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5)));
    // Compared in whole seconds, so a lost fraction of a second does not count as a change.
    QCOMPARE(QFileInfo(m_source + QStringLiteral("/n000.txt")).lastModified().toSecsSinceEpoch(),
             textModified.toSecsSinceEpoch());

    // Saved with our own options: the next start has it on.
    QFile own(m_fixture->programFolder() + QStringLiteral("Zenkaru.cfg"));
    QVERIFY(own.open(QIODevice::ReadOnly));
    // The file is read while the window is still open, so the option must have been saved by the
    // end of the run at the latest.
    QVERIFY(own.readAll().contains("takenTimes=1"));
}

// Makes a main with a QApplication, which the windows need and initTestCase casts to. The moc file
// is included below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(RunAndLogTest)
#include "RunAndLog_test.moc"
