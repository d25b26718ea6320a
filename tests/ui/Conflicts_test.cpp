/*
 * Drives the main window through its real controls and compares three things that have to agree:
 * the state of each new name, the count on the panel and the files on disk. Each test gets its own
 * fixture with a fresh documents folder, prepares files or settings, and only then starts the
 * window. Most then fill the target list, edit the boxes and read the new names at once, since
 * they follow each edit. Dialogs are announced to the fixture before the action that opens them,
 * and cleanup() checks that none is left over.
 */
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "engine/NameMessages.h"
#include "storage/ExtraSettingsFile.h"
#include "support/Files.h"
#include "ui/Appearance.h"
#include "ui/FileEntryModel.h"
#include "ui/ListView.h"
#include "ui/MainWindowFixture.h"
#include "ui/NewNameModel.h"
#include "ui/RadioGroup.h"
#include "ui/TfrmLog.h"
#include "ui/TfrmMain.h"
#include "ui/UiText.h"
#include "ui_TfrmLog.h"
#include "ui_TfrmMain.h"

using namespace zenkaru;
using namespace zenkaru::test;

// The rows that cannot be converted, shown before the run: their colour, reason and count; the
// question before a run with such rows; patterns that build no names; the natural order.
class ConflictsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void conflictsArePaintedExplainedAndCounted();
    void anotherDestinationIsCheckedWithoutARebuild();
    void renameAsksOnceAndCancelChangesNothing();
    void patternErrorBuildsNoNamesAndRefusesTheRun();
    void patternNamesFollowTheTargetRowsMoved();
    void regexBoxIsKeptInTheSettingsFile();
    void naturalOrderFromTheSettingsFile();
    void renumberingRunsAndUndoesInTheSafeOrder();

private:
    // a.jpg, b.jpg and c.jpg into the target list, numbered x001.jpg... from 1; x002.jpg is taken.
    void numberThreeFiles();
    // Sorted by name and without folders, so the subfolders some tests make never show up in the
    // expected lists.
    QStringList filesIn(const QString& folder) const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    // Empty when there are no new names to count, which differs from a count of 0: an emptied
    // target list or a broken pattern gives no text at all.
    QString conflictPanel() const { return m_fixture->window().conflictCountText(); }
    std::vector<RowState> states() const;

    std::unique_ptr<MainWindowFixture> m_fixture;
    // The folder the window lists when it starts. It belongs to the fixture, so init() reads it
    // anew for each test.
    QString m_source;
};

void ConflictsTest::initTestCase()
{
    ApplyApplicationLook(*static_cast<QApplication*>(QCoreApplication::instance()));
}

// The window is not started here: some tests first add files, folders or a settings file that must
// be there when it opens.
void ConflictsTest::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    m_fixture->writeDefaultSettingsFiles();
    m_source = m_fixture->documents();
    makeFiles(m_source, {"a.jpg", "b.jpg", "c.jpg", "x002.jpg"});
}

void ConflictsTest::cleanup()
{
    // Has to come before the reset, because the dialogs belong to the fixture.
    m_fixture->dialogs().verifyDone();
    m_fixture.reset();
}

std::vector<RowState> ConflictsTest::states() const
{
    std::vector<RowState> states;
    const NewNameModel& rows = m_fixture->window().newRows();
    for (int i = 0; i < rows.size(); ++i) {
        states.push_back(rows.state(i));
    }
    return states;
}

void ConflictsTest::numberThreeFiles()
{
    m_fixture->start();
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    // Two clicks on the header of the first column leave the list in name order, so rows 0 to 2
    // are a.jpg, b.jpg and c.jpg, and x002.jpg stays out of the target list.
    clickHeader(*window.form()->lstvOld, 0);
    clickHeader(*window.form()->lstvOld, 0);
    selectRows(*ui.lstvOld, {0, 1, 2});
    triggerAction(window, "AddList");
    QCOMPARE(namesOf(window.objRows().rows()), QStringList({"a.jpg", "b.jpg", "c.jpg"}));
    ui.editSNo->setText(QStringLiteral("1"));
    ui.cbboxFName->setEditText(QStringLiteral("x"));
}

void ConflictsTest::conflictsArePaintedExplainedAndCounted()
{
    numberThreeFiles();
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    const NewNameModel& rows = window.newRows();
    QCOMPARE(namesOf(rows.rows()), QStringList({"x001.jpg", "x002.jpg", "x003.jpg"}));
    // Only the middle row is in conflict: x002.jpg is on disk and is not itself being renamed,
    // while x001.jpg and x003.jpg are free.
    QCOMPARE(states(), (std::vector<RowState>{RowState::Ready, RowState::Exists, RowState::Ready}));
    QCOMPARE(conflictPanel(), QStringLiteral("競合 1 件"));
    for (int column = 0; column < 3; ++column) {
        const QModelIndex taken = rows.index(1, column);
        QCOMPARE(taken.data(Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xD6, 0xC2));
        QCOMPARE(taken.data(Qt::ForegroundRole).value<QColor>(), QColor(0x9C, 0x10, 0x00));
        QCOMPARE(taken.data(Qt::ToolTipRole).toString(), toQString(RowStateText(RowState::Exists)));
        // A row without a conflict returns no value at all for these roles, so the list falls back
        // to its normal look and shows no tip.
        QVERIFY(!rows.index(0, column).data(Qt::BackgroundRole).isValid());
        QVERIFY(!rows.index(0, column).data(Qt::ToolTipRole).isValid());
    }

    // Every keystroke checks again: two rows to one name, then renumbering into the files' own
    // names, which is a chain and no conflict.
    ui.editKeta->setText(QStringLiteral("1"));
    ui.rdgpMode->setItemIndex(1);
    ui.cbboxNewExt->setEditText(QStringLiteral("png"));
    QCOMPARE(namesOf(rows.rows()), QStringList({"a.png", "b.png", "c.png"}));
    QCOMPARE(conflictPanel(), QStringLiteral("競合 0 件"));
    ui.rdgpMode->setItemIndex(4);
    ui.cbboxFName->setEditText(QStringLiteral("/"));
    // A slash cannot be part of a file name, so each of the three rows is invalid by itself,
    // whatever is on disk.
    QCOMPARE(states(), std::vector<RowState>(3, RowState::Invalid));
    QCOMPARE(rows.index(2, 0).data(Qt::ToolTipRole).toString(), toQString(RowStateText(RowState::Invalid)));
    QCOMPARE(conflictPanel(), QStringLiteral("競合 3 件"));
    ui.rdgpMode->setItemIndex(3);
    ui.cbboxOldStr->setEditText(QStringLiteral("b"));
    ui.cbboxNewStr->setEditText(QStringLiteral("c"));
    // Replacing b with c gives a.jpg, c.jpg and c.jpg. Both rows that share the name are marked,
    // not just the later one, and the row already called c.jpg counts although its name does not
    // change.
    QCOMPARE(states(), (std::vector<RowState>{RowState::Ready, RowState::Duplicate, RowState::Duplicate}));
    ui.cbboxNewStr->setEditText(QStringLiteral("a"));
    ui.cbboxOldStr->setEditText(QStringLiteral(""));
    QCOMPARE(states(), std::vector<RowState>(3, RowState::Ready));
    QCOMPARE(conflictPanel(), QStringLiteral("競合 0 件"));
    // The colour goes away with the conflict; row 1 was painted a moment ago as a duplicate.
    QVERIFY(!rows.index(1, 0).data(Qt::BackgroundRole).isValid());
}

void ConflictsTest::anotherDestinationIsCheckedWithoutARebuild()
{
    const QString other = m_source + QStringLiteral("/out");
    makeFolder(m_source, QStringLiteral("out"));
    makeFiles(other, {"x001.jpg", "x003.jpg"});
    numberThreeFiles();
    Ui::TfrmMain& ui = m_fixture->ui();
    QCOMPARE(conflictPanel(), QStringLiteral("競合 1 件"));

    // Copied or moved into the other folder, only its entries count.
    ui.ckboxFolder->setChecked(true);
    ui.cbboxNewFolder->setEditText(other);
    // The result is the reverse of the first one: out holds x001.jpg and x003.jpg, and the
    // x002.jpg in the source folder no longer matters.
    QCOMPARE(states(), (std::vector<RowState>{RowState::Exists, RowState::Ready, RowState::Exists}));
    QCOMPARE(conflictPanel(), QStringLiteral("競合 2 件"));
    ui.cbboxNewFolder->setEditText(m_source);
    // Naming the source folder as the destination gives the same count as renaming in place.
    QCOMPARE(conflictPanel(), QStringLiteral("競合 1 件"));

    // Copied beside themselves, the old names stay: renumbering into them is a conflict then.
    ui.cbboxFName->setEditText(QString());
    ui.editSNo->setText(QStringLiteral("0"));
    ui.rdgpMode->setItemIndex(5);
    QCOMPARE(states(), std::vector<RowState>(3, RowState::Ready));
    ui.ckboxDelete->setChecked(false);
    // Nothing but the check box changed between the two comparisons: while the old files go away
    // their names are free again, but once they are kept all three names are taken.
    QCOMPARE(states(), std::vector<RowState>(3, RowState::Exists));
}

void ConflictsTest::renameAsksOnceAndCancelChangesNothing()
{
    numberThreeFiles();
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    // A file made after the listing counts as well: the question is asked with the folder as it is.
    makeFiles(m_source, {"x003.jpg"});
    // The expected count is 2 although the panel last showed 1: x002.jpg was there from the start
    // and x003.jpg has just been added. The answer false stands for cancel.
    m_fixture->dialogs().expectConfirm(toQString(ConflictQuestionText(2)), false);
    ui.Rename->trigger();
    QCOMPARE(filesIn(m_source), QStringList({"a.jpg", "b.jpg", "c.jpg", "x002.jpg", "x003.jpg"}));
    QCOMPARE(window.objRows().size(), 3);
    // A cancelled run does not add the front text to the box's history either.
    QCOMPARE(ui.cbboxFName->count(), 0);
    QCOMPARE(conflictPanel(), QStringLiteral("競合 2 件"));

    // Going on converts the rest; the rows in conflict fail without touching their files.
    m_fixture->dialogs().expectConfirm(toQString(ConflictQuestionText(2)), true);
    m_fixture->dialogs().expectWindow(QStringLiteral("変換処理結果"), [&](QDialog&) {
        QCOMPARE(m_fixture->log().form()->lblLog->text(),
                 QStringLiteral("処理対象 3 件    変換済 1 件    未変換 2 件"));
    });
    ui.Rename->trigger();
    // Only a.jpg was converted, to x001.jpg; b.jpg and c.jpg keep their names because x002.jpg and
    // x003.jpg were taken.
    QCOMPARE(filesIn(m_source), QStringList({"b.jpg", "c.jpg", "x001.jpg", "x002.jpg", "x003.jpg"}));
    // The content shows that the file which held the name was not overwritten by b.jpg.
    QCOMPARE(readFile(toStdString(m_source + QStringLiteral("/x002.jpg"))), std::string(10, 'x'));
    QCOMPARE(window.objRows().size(), 0);
    QCOMPARE(conflictPanel(), QString());
}

void ConflictsTest::patternErrorBuildsNoNamesAndRefusesTheRun()
{
    numberThreeFiles();
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    // The expression box can be used only in the replacing mode, item 3; the window starts in
    // another one.
    QVERIFY(!ui.ckboxRegex->isEnabled());
    ui.rdgpMode->setItemIndex(3);
    QVERIFY(ui.ckboxRegex->isEnabled());
    ui.ckboxRegex->setChecked(true);
    QVERIFY(window.extraSettings().regex);

    ui.cbboxOldStr->setEditText(QStringLiteral("^(.)"));
    ui.cbboxNewStr->setEditText(QStringLiteral("$1-$1"));
    QCOMPARE(namesOf(window.newRows().rows()), QStringList({"a-a.jpg", "b-b.jpg", "c-c.jpg"}));
    QCOMPARE(ui.lblPatternError->text(), QString());

    struct Case
    {
        QString pattern;
        QString replacement;
        PatternError error;
    };
    const Case cases[] = {
        {QStringLiteral("^(."), QStringLiteral("$1"), {PatternError::Where::Pattern, "U_REGEX_MISMATCHED_PAREN", 3}},
        {QStringLiteral("^(.)"),
         QStringLiteral("$2"),
         {PatternError::Where::Replacement, "U_INDEX_OUTOFBOUNDS_ERROR", 0}},
    };
    for (const Case& c : cases) {
        // The boxes are edited one after the other, so a case passes through a mix of old and new
        // text. In the second case the repaired pattern first meets the old "$1", which is valid;
        // the error comes with "$2", as the pattern has a single group. Only the final state is
        // compared.
        ui.cbboxOldStr->setEditText(c.pattern);
        ui.cbboxNewStr->setEditText(c.replacement);
        const QString text = toQString(PatternErrorText(c.error));
        QCOMPARE(ui.lblPatternError->text(), text);
        // The whole line fits under the boxes.
        QVERIFY(ui.lblPatternError->sizeHint().width() <= ui.lblPatternError->width());
        QVERIFY(ui.lblPatternError->sizeHint().height() <= ui.lblPatternError->height());
        // With an error there are no new names at all, rather than unchanged ones, and so nothing
        // to count.
        QCOMPARE(window.newRows().size(), 0);
        QCOMPARE(conflictPanel(), QString());

        // The run is refused with the same text the label shows, before a file is touched, and the
        // target list is kept for another try.
        m_fixture->dialogs().expectMessage(text);
        ui.Rename->trigger();
        QCOMPARE(filesIn(m_source), QStringList({"a.jpg", "b.jpg", "c.jpg", "x002.jpg"}));
        QCOMPARE(window.objRows().size(), 3);
    }
    // The longest of the errors fits as well.
    ui.lblPatternError->setText(
        toQString(PatternErrorText({PatternError::Where::Match, "U_REGEX_STOPPED_BY_CALLER", -1})));
    // The text is put into the label by hand, so this error need not be provoked.
    QVERIFY(ui.lblPatternError->sizeHint().width() <= ui.lblPatternError->width());

    ui.cbboxNewStr->setEditText(QStringLiteral("[$1]"));
    // An edit that makes the expression valid again clears the label, here even the text set by
    // hand, and the names come back: "[$1]" turns a into [a].
    QCOMPARE(ui.lblPatternError->text(), QString());
    QCOMPARE(namesOf(window.newRows().rows()), QStringList({"[a].jpg", "[b].jpg", "[c].jpg"}));
    QCOMPARE(conflictPanel(), QStringLiteral("競合 0 件"));
}

// The old names are read for the expression once per target list: rows moved make a list of the
// same length whose names are read again.
void ConflictsTest::patternNamesFollowTheTargetRowsMoved()
{
    numberThreeFiles();
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    ui.rdgpMode->setItemIndex(3);
    ui.ckboxRegex->setChecked(true);
    ui.cbboxNewStr->setEditText(QStringLiteral("Z"));
    ui.cbboxOldStr->setEditText(QStringLiteral("^[ac]"));
    QCOMPARE(namesOf(window.newRows().rows()), QStringList({"Z.jpg", "b.jpg", "Z.jpg"}));
    selectRows(*ui.lstvObj, {0});
    triggerAction(window, "MoveBottom");
    QCOMPARE(namesOf(window.objRows().rows()), QStringList({"b.jpg", "c.jpg", "a.jpg"}));
    // Names kept from before the move would still give Z.jpg, b.jpg, Z.jpg here. The rows are now
    // b, c, a, so the name that does not match has to come first.
    QCOMPARE(namesOf(window.newRows().rows()), QStringList({"b.jpg", "Z.jpg", "Z.jpg"}));
    // A keystroke in the expression after the move.
    focusOn(ui.cbboxOldStr);
    // End and then Left put the caret just before the closing bracket, so the typed b joins the
    // set: "^[ac]" becomes "^[acb]" and all three names match.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
    QCOMPARE(ui.cbboxOldStr->currentText(), QStringLiteral("^[acb]"));
    QCOMPARE(namesOf(window.newRows().rows()), QStringList({"Z.jpg", "Z.jpg", "Z.jpg"}));
}

void ConflictsTest::regexBoxIsKeptInTheSettingsFile()
{
    m_fixture->start();
    Ui::TfrmMain& ui = m_fixture->ui();
    const std::string path = toStdString(m_fixture->programFolder()) + kExtraSettingsFileName;
    QVERIFY(!ui.ckboxRegex->isChecked());
    // Starting the window does not create the file; the first changed setting does.
    QVERIFY(!exists(path));
    ui.ckboxRegex->setChecked(true);
    // The whole file is written, with the settings that were not touched at their defaults.
    QCOMPARE(readFile(path), std::string("safeOrder=1\nnaturalOrder=0\nregex=1\nshowHidden=0\n"));
    m_fixture->restart();
    QVERIFY(m_fixture->ui().ckboxRegex->isChecked());
    QVERIFY(m_fixture->window().extraSettings().regex);
}

void ConflictsTest::naturalOrderFromTheSettingsFile()
{
    makeFiles(m_source, {"img_10.jpg", "img_9.jpg", "img_100.jpg"});
    const std::string path = toStdString(m_fixture->programFolder()) + kExtraSettingsFileName;
    writeFile(path, "naturalOrder=1\nregex=2\n");
    // Announced before the start, because the file is read then. The bad second line costs only
    // its own setting: regex stays off, while naturalOrder from the first line still takes effect.
    m_fixture->dialogs().expectMessageMatching(QStringLiteral("2 行目: regex の値 \"2\" は正しくありません"));
    m_fixture->start();
    TfrmMain& window = m_fixture->window();
    QVERIFY(window.extraSettings().naturalOrder);
    QVERIFY(!window.extraSettings().regex);
    clickHeader(*window.form()->lstvOld, 0);
    clickHeader(*window.form()->lstvOld, 0);
    // Digits are compared as numbers, 9 before 10 before 100. Compared character by character,
    // img_9.jpg would come after img_100.jpg.
    QCOMPARE(namesOf(window.oldRows().rows()),
             QStringList({"a.jpg", "b.jpg", "c.jpg", "img_9.jpg", "img_10.jpg", "img_100.jpg", "x002.jpg"}));
}

// p001..p003 renumbered from 2 and undone from the log window; with the safe order off, row by row.
void ConflictsTest::renumberingRunsAndUndoesInTheSafeOrder()
{
    const QString photos = m_source + QStringLiteral("/p");
    makeFolder(m_source, QStringLiteral("p"));
    // Lists each file as name=content. As the content is the file's first name,
    // "p002.jpg=p001.jpg" reads as p001.jpg now being called p002.jpg.
    const auto contents = [&] {
        QStringList all;
        for (const QString& name : filesIn(photos)) {
            all.append(name + QLatin1Char('=') +
                       toQString(readFile(toStdString(photos + QLatin1Char('/') + name)).value_or("?")));
        }
        return all;
    };
    // Each file says which it was.
    for (const char* name : {"p001.jpg", "p002.jpg", "p003.jpg"}) {
        writeFile(toStdString(photos) + "/" + name, name);
    }
    const QStringList before = contents();
    m_fixture->start();
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    struct Round
    {
        bool safeOrder;
        QString summary;
        QStringList after;
    };
    // Counting from 2 asks for p001 to p002, p002 to p003 and p003 to p004. The safe order frees
    // each name before it is needed, so all three succeed. Row by row, the first two find their
    // new names still in use and fail, and only p003 moves.
    const Round rounds[] = {
        {true,
         QStringLiteral("処理対象 3 件    変換済 3 件    未変換 0 件"),
         {"p002.jpg=p001.jpg", "p003.jpg=p002.jpg", "p004.jpg=p003.jpg"}},
        {false,
         QStringLiteral("処理対象 3 件    変換済 1 件    未変換 2 件"),
         {"p001.jpg=p001.jpg", "p002.jpg=p002.jpg", "p004.jpg=p003.jpg"}},
    };
    for (const Round& round : rounds) {
        window.setOrderSettings(round.safeOrder, false, false);
        typeInto(ui.cbboxOldFolder, photos);
        pressKey(Qt::Key_Return);
        clickHeader(*window.form()->lstvOld, 0);
        clickHeader(*window.form()->lstvOld, 0);
        triggerAction(window, "AddListAll");
        ui.cbboxFName->setEditText(QStringLiteral("p"));
        ui.editSNo->setText(QStringLiteral("2"));
        // No conflict is shown in either round, also with the safe order off: the names in the way
        // belong to files that are to be renamed themselves.
        QCOMPARE(conflictPanel(), QStringLiteral("競合 0 件"));
        m_fixture->dialogs().expectWindow(QStringLiteral("変換処理結果"), [&](QDialog&) {
            QCOMPARE(m_fixture->log().form()->lblLog->text(), round.summary);
            // Compared while the log window is still open, because the undo below changes the
            // files again.
            QCOMPARE(contents(), round.after);
            // The undo reports its result in a message of its own, so that one is announced from
            // inside the log window's handler, just before the click.
            m_fixture->dialogs().expectMessageMatching(QStringLiteral("ファイル名を元に戻しました。"));
            m_fixture->log().btnUndoClick();
        });
        ui.Rename->trigger();
        // The undo has to restore names and contents alike; the next round also relies on starting
        // from the same three files.
        QCOMPARE(contents(), before);
    }
    window.setOrderSettings(true, false, false);
}

QTEST_MAIN(ConflictsTest)
#include "Conflicts_test.moc"
