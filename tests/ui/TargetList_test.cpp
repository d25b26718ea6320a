/*
 * Drives the target list of the main window through commands, mouse, drag and drop, menus and
 * header clicks, and checks the rows, the selection and the new names that result. init() lists
 * ten files and brings them into the order r0 to r9; fillTargets() moves the first n of them
 * across, and several tests go on from there. Moving a file takes it out of the source list,
 * deleting it from the targets gives it back, and the list of new names is made again to match.
 * names() turns row numbers into expected file names, with -1 for a placeholder.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "support/Files.h"
#include "support/Pictures.h"
#include "ui/MainWindowFixture.h"
#include "ui/Appearance.h"
#include "ui/FileEntryModel.h"
#include "ui/ListView.h"
#include "ui/NewNameModel.h"
#include "ui/TfrmMain.h"
#include "ui_TfrmMain.h"

using namespace zenkaru;
using namespace zenkaru::test;

// The target list's commands on rows named r0, r1, ... in that order.
class TargetListTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addKeepsSourceOrder();
    void addAllOnEmptySource();
    void deleteReturnsRowsAndDropsPlaceholders();
    void orderingCommands_data();
    void orderingCommands();
    void insertPlaceholders();
    void dragAndDrop_data();
    void dragAndDrop();
    void dragStartsFromTheMouse_data();
    void dragStartsFromTheMouse();
    void dragAndDropWithTheMouse_data();
    void dragAndDropWithTheMouse();
    void dropFromElsewhereIsRefused();
    void popupMenuFollowsTheList();
    void sortFlags();
    void sortBySizeText();
    void listsScrollTogether();
    void takenOrderSortsByShootingDate();

private:
    // Moves r0..r(n-1) into the target list in order.
    void fillTargets(int n);
    QStringList targetNames() const { return namesOf(m_fixture->window().objRows().rows()); }
    static QStringList names(std::initializer_list<int> indexes);

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void TargetListTest::initTestCase()
{
    ApplyApplicationLook(*static_cast<QApplication*>(QCoreApplication::instance()));
}

void TargetListTest::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    m_fixture->writeDefaultSettingsFiles();
    QStringList files;
    for (int i = 0; i < 10; ++i) {
        files.append(QStringLiteral("r%1.txt").arg(i));
    }
    makeFiles(m_fixture->documents(), files);
    m_fixture->start();
    // The first click on a header sorts descending, the second ascending, so row numbers and file
    // names agree from here on: row 3 is r3.txt. Two clicks also leave the list's sort flag as it
    // was at the start, which sortFlags() relies on.
    clickHeader(*m_fixture->window().form()->lstvOld, 0);
    clickHeader(*m_fixture->window().form()->lstvOld, 0);
}

void TargetListTest::cleanup()
{
    m_fixture->dialogs().verifyDone();
    m_fixture.reset();
}

QStringList TargetListTest::names(std::initializer_list<int> indexes)
{
    QStringList list;
    for (const int i : indexes) {
        list.append(i < 0 ? QString() : QStringLiteral("r%1.txt").arg(i));
    }
    return list;
}

// Counts on the ascending order made in init(), so rows 0 to n-1 are r0 to r(n-1); n must not
// exceed the ten files. A failed check returns from this helper alone, and the calling test goes
// on.
void TargetListTest::fillTargets(int n)
{
    std::vector<int> rows(static_cast<std::size_t>(n));
    std::iota(rows.begin(), rows.end(), 0);
    selectRows(*m_fixture->ui().lstvOld, rows);
    triggerAction(m_fixture->window(), "AddList");
    QCOMPARE(m_fixture->window().objRows().size(), n);
}

void TargetListTest::addKeepsSourceOrder()
{
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    // Clicked in the order 5, 1, 3: they arrive as 1, 3, 5.
    ui.lstvOld->selectionModel()->select(window.oldRows().index(5, 0), QItemSelectionModel::Select);
    ui.lstvOld->selectionModel()->select(window.oldRows().index(1, 0), QItemSelectionModel::Select);
    ui.lstvOld->selectionModel()->select(window.oldRows().index(3, 0), QItemSelectionModel::Select);
    QTest::mouseClick(ui.spbtnAddObj, Qt::LeftButton);
    QCOMPARE(targetNames(), names({1, 3, 5}));
    // Ten files less the three moved leave 7 in the source list; the first status panel counts
    // that list, the second the targets.
    QCOMPARE(window.oldRows().size(), 7);
    QVERIFY(selectedRows(*ui.lstvObj).empty());
    QCOMPARE(window.newRows().size(), 3);
    QCOMPARE(window.statusPanel(0).text(), QStringLiteral("オブジェクト数 7"));
    QCOMPARE(window.statusPanel(1).text(), QStringLiteral("選択数 3"));
}

void TargetListTest::addAllOnEmptySource()
{
    TfrmMain& window = m_fixture->window();
    triggerAction(window, "AddListAll");
    QCOMPARE(window.objRows().size(), 10);
    // The source list is empty now: adding all again must leave the ten targets alone and ask
    // nothing, as no question is scripted.
    triggerAction(window, "AddListAll");
    QCOMPARE(window.objRows().size(), 10);
    QCOMPARE(window.newRows().size(), 10);
    QCOMPARE(window.statusPanel(0).text(), QStringLiteral("オブジェクト数 0"));
    QCOMPARE(window.statusPanel(1).text(), QStringLiteral("選択数 10"));
}

void TargetListTest::deleteReturnsRowsAndDropsPlaceholders()
{
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    fillTargets(3);
    const FileEntry first = window.objRows().rows()[0];
    selectRows(*ui.lstvObj, {0});
    triggerAction(window, "MoveInsert");
    triggerAction(window, "MoveInsert");
    // The selection moves along with r0, so the second insert lands before r0 again and both
    // placeholders stand at the top. They count as targets: 2 + 3 gives 5 in the status panel.
    QCOMPARE(targetNames(), names({-1, -1, 0, 1, 2}));
    QCOMPARE(window.statusPanel(1).text(), QStringLiteral("選択数 5"));

    // Only a placeholder selected: it goes, and nothing reaches the source list.
    selectRows(*ui.lstvObj, {0});
    triggerAction(window, "DelList");
    QCOMPARE(targetNames(), names({-1, 0, 1, 2}));
    QCOMPARE(window.oldRows().size(), 7);

    // A file goes back to the end of the source list with every field it had.
    selectRows(*ui.lstvObj, {1});
    triggerAction(window, "DelList");
    QCOMPARE(window.oldRows().rows().back(), first);

    // One placeholder, r1 and r2 are left. The placeholder is dropped and the two files join the
    // eight in the source list, which makes ten again.
    triggerAction(window, "DelListAll");
    QCOMPARE(window.objRows().size(), 0);
    QCOMPARE(window.oldRows().size(), 10);
    QCOMPARE(window.newRows().size(), 0);
    QCOMPARE(window.statusPanel(0).text(), QStringLiteral("オブジェクト数 10"));
}

void TargetListTest::orderingCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<std::vector<int>>("selected");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<std::vector<int>>("selectedAfter");
    using V = std::vector<int>;
    QTest::newRow("up at the top") << "MoveUp" << V{0} << names({0, 1, 2, 3, 4, 5, 6, 7}) << V{0};
    QTest::newRow("top at the top") << "MoveTop" << V{0} << names({0, 1, 2, 3, 4, 5, 6, 7}) << V{0};
    QTest::newRow("bottom at the bottom") << "MoveBottom" << V{7} << names({0, 1, 2, 3, 4, 5, 6, 7}) << V{7};
    QTest::newRow("down at the bottom") << "MoveDown" << V{7} << names({0, 1, 2, 3, 4, 5, 6, 7}) << V{7};
    // With several rows selected the uppermost is the one that moves. r3 goes to row 0; r7 keeps
    // its place, and both stay selected, hence 0 and 7.
    QTest::newRow("top of 3 and 7") << "MoveTop" << V{3, 7} << names({3, 0, 1, 2, 4, 5, 6, 7}) << V{0, 7};
    // r2 moves down one and changes places with r3. Both were selected, so the selected rows are
    // still 2 and 3 although the files in them are swapped.
    QTest::newRow("down of 2 and 3") << "MoveDown" << V{2, 3} << names({0, 1, 3, 2, 4, 5, 6, 7}) << V{2, 3};
    QTest::newRow("up") << "MoveUp" << V{4} << names({0, 1, 2, 4, 3, 5, 6, 7}) << V{3};
    // r1 goes from row 1 to row 7, and the rows below it close up by one: the selected r5 is now
    // found in row 4.
    QTest::newRow("bottom") << "MoveBottom" << V{1, 5} << names({0, 2, 3, 4, 5, 6, 7, 1}) << V{4, 7};
    QTest::newRow("nothing selected") << "MoveTop" << V{} << names({0, 1, 2, 3, 4, 5, 6, 7}) << V{};
}

void TargetListTest::orderingCommands()
{
    QFETCH(QString, command);
    QFETCH(std::vector<int>, selected);
    QFETCH(QStringList, order);
    QFETCH(std::vector<int>, selectedAfter);
    fillTargets(8);
    TfrmMain& window = m_fixture->window();
    selectRows(*m_fixture->ui().lstvObj, selected);
    window.findChild<QAction*>(command)->trigger();
    QCOMPARE(targetNames(), order);
    QCOMPARE(selectedRows(*m_fixture->ui().lstvObj), selectedAfter);
    // The new names always follow the target rows.
    QCOMPARE(window.newRows().rows().front().Name, std::string("000.txt"));
    QCOMPARE(window.statusPanel(1).text(), QStringLiteral("選択数 8"));
}

void TargetListTest::insertPlaceholders()
{
    fillTargets(5);
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    // Numbering starts at 1, so a row's number is its index plus 1: after two inserts r0 stands in
    // row 2 and takes 003, the placeholders having used up 001 and 002.
    ui.editSNo->setText(QStringLiteral("1"));
    selectRows(*ui.lstvObj, {0, 4});
    triggerAction(window, "MoveInsert");
    // One placeholder is inserted, before the uppermost selected row, not one per selected row.
    // Both selected files slide down by one, from rows 0 and 4 to 1 and 5.
    QCOMPARE(targetNames(), names({-1, 0, 1, 2, 3, 4}));
    QCOMPARE(selectedRows(*ui.lstvObj), (std::vector<int>{1, 5}));
    triggerAction(window, "MoveInsert");
    // The first file now takes the third number.
    QCOMPARE(window.newRows().rows()[2].Name, std::string("003.txt"));
    QCOMPARE(window.statusPanel(1).text(), QStringLiteral("選択数 7"));
    selectRows(*ui.lstvObj, {});
    // Without a selection there is no row to insert before, and the command does nothing: 5 files
    // and 2 placeholders remain 7.
    triggerAction(window, "MoveInsert");
    QCOMPARE(window.objRows().size(), 7);
}

void TargetListTest::dragAndDrop_data()
{
    QTest::addColumn<std::vector<int>>("selected");
    QTest::addColumn<int>("dropRow"); // -1: below the last row
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<std::vector<int>>("selectedAfter");
    using V = std::vector<int>;
    // A row dragged upwards lands before the row it is dropped on: r5 takes row 2, and r2 moves
    // down to 3. The moved row loses its selection.
    QTest::newRow("5 onto 2") << V{5} << 2 << names({0, 1, 5, 2, 3, 4, 6, 7}) << V{};
    // Dragged downwards it lands after the row it is dropped on: once r2 is taken out, r5 stands
    // in row 4, and r2 goes into row 5. In both directions the file ends up with the row number of
    // the drop target.
    QTest::newRow("2 onto 5") << V{2} << 5 << names({0, 1, 3, 4, 5, 2, 6, 7}) << V{};
    QTest::newRow("onto itself") << V{3} << 3 << names({0, 1, 2, 3, 4, 5, 6, 7}) << V{3};
    QTest::newRow("below the rows") << V{3} << -1 << names({0, 1, 2, 3, 4, 5, 6, 7}) << V{3};
    // r1 moves to row 0 and is deselected; r4 was not moved, keeps its place and stays selected.
    QTest::newRow("uppermost of 1 and 4 onto 0") << V{1, 4} << 0 << names({1, 0, 2, 3, 4, 5, 6, 7}) << V{4};
    QTest::newRow("nothing selected") << V{} << 0 << names({0, 1, 2, 3, 4, 5, 6, 7}) << V{};
}

void TargetListTest::dragAndDrop()
{
    QFETCH(std::vector<int>, selected);
    QFETCH(int, dropRow);
    QFETCH(QStringList, order);
    QFETCH(std::vector<int>, selectedAfter);
    fillTargets(8);
    TfrmMain& window = m_fixture->window();
    ListView& list = *m_fixture->ui().lstvObj;
    selectRows(list, selected);
    // Names of a changed order show that the list was made again, also after a drop that moved nothing.
    m_fixture->ui().cbboxFName->setEditText(QStringLiteral("n"));
    if (selected.empty()) {
        // No row, no drag: a press on a row would have chosen it first.
        QVERIFY(window.objRows().mimeData(list.selectionModel()->selectedIndexes()) == nullptr);
        QCOMPARE(targetNames(), order);
        return;
    }
    // The row grabbed is the last selected one; the uppermost selected row is the one that moves.
    dragRow(list, selected.back(), dropRow);
    QCOMPARE(m_fixture->head().dragSourceIndex, selected.front());
    QCOMPARE(targetNames(), order);
    QCOMPARE(selectedRows(list), selectedAfter);
    QCOMPARE(window.newRows().rows().front().Name, std::string("n000.txt"));
}

void TargetListTest::dragStartsFromTheMouse_data()
{
    QTest::addColumn<std::vector<int>>("selected");
    QTest::addColumn<int>("pressed"); // -1: below the last row
    QTest::addColumn<int>("dragged"); // the row the drag takes along, -1: no drag
    using V = std::vector<int>;
    QTest::newRow("a row not selected is chosen by the press") << V{1} << 5 << 5;
    QTest::newRow("the selection stays, its uppermost row goes") << V{1, 4} << 4 << 1;
    QTest::newRow("below the rows a press drags nothing") << V{} << -1 << -1;
}

// The mouse on the list itself, as a person drags: press on a row, move past the drag distance
// with the button held. The offscreen platform ends every drag at once with nothing dropped, so
// the drop is left to dragAndDrop, through the model.
void TargetListTest::dragStartsFromTheMouse()
{
    QFETCH(std::vector<int>, selected);
    QFETCH(int, pressed);
    QFETCH(int, dragged);
    fillTargets(8);
    TfrmMain& window = m_fixture->window();
    ListView& list = *m_fixture->ui().lstvObj;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    selectRows(list, selected);
    // Set to the value that means no drag, so that the row read at the end can come from this drag
    // and nothing earlier.
    m_fixture->head().dragSourceIndex = -1;

    QWidget* viewport = list.viewport();
    const QRect lastRow = list.visualRect(list.model()->index(7, 0));
    // The press below the rows is made 10 pixels under the last one, so the viewport needs empty
    // space there; without it the point could lie outside the list.
    QVERIFY(lastRow.bottom() + 20 < viewport->height());
    const QPoint start = pressed >= 0 ? list.visualRect(list.model()->index(pressed, 0)).center()
                                      : QPoint(lastRow.center().x(), lastRow.bottom() + 10);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    const int distance = QApplication::startDragDistance();
    // The first move stays within the drag distance and the second goes past it. With a distance
    // of 10 the offsets are (5, 0) and (20, 10), which makes 5 and then 30 pixels when both
    // directions are added, as Qt measures it.
    for (const QPoint& at : {start + QPoint(distance / 2, 0), start + QPoint(distance * 2, distance)}) {
        // The held left button is part of the event: the view does not start a drag from a move
        // that reports no button down.
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, start + QPoint(distance * 2, distance));
    QCOMPARE(m_fixture->head().dragSourceIndex, dragged);
    // A drag that ends without a drop leaves the list as it was.
    QCOMPARE(targetNames(), names({0, 1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(window.newRows().size(), 8);
}

void TargetListTest::dragAndDropWithTheMouse_data()
{
    // The same table as for the drop through the model, so both ways of dragging have to give the
    // same order and selection.
    dragAndDrop_data();
}

// The whole drag with the mouse, where the platform runs one (X11): the drag's own loop takes the
// moves and the release that a timer sends once it runs.
void TargetListTest::dragAndDropWithTheMouse()
{
    if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
        QSKIP("the offscreen platform ends every drag at once");
    }
    QFETCH(std::vector<int>, selected);
    QFETCH(int, dropRow);
    QFETCH(QStringList, order);
    QFETCH(std::vector<int>, selectedAfter);
    if (selected.empty()) {
        QSKIP("a press chooses its row");
    }
    fillTargets(8);
    TfrmMain& window = m_fixture->window();
    ListView& list = *m_fixture->ui().lstvObj;
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    selectRows(list, selected);
    m_fixture->ui().cbboxFName->setEditText(QStringLiteral("n"));

    QWidget* viewport = list.viewport();
    const QRect lastRow = list.visualRect(list.model()->index(7, 0));
    const QPoint start = list.visualRect(list.model()->index(selected.back(), 0)).center();
    const QPoint end = dropRow >= 0 ? list.visualRect(list.model()->index(dropRow, 0)).center()
                                    : QPoint(lastRow.center().x(), lastRow.bottom() + 10);
    const auto moveTo = [viewport](QEvent::Type type, const QPoint& at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    // Set before the press, because the move that starts the drag does not return until the drag
    // is over. The timer then fires inside the drag's loop and supplies the rest of the movement.
    QTimer::singleShot(100, viewport, [&] {
        for (int step = 1; step <= 4; ++step) {
            // Multiplied before divided, so the fourth step is exactly the end point; over 40
            // pixels the steps are 10, 20, 30 and 40.
            moveTo(QEvent::MouseMove, start + (end - start) * step / 4, Qt::LeftButton);
            QTest::qWait(20);
        }
        moveTo(QEvent::MouseButtonRelease, end, Qt::NoButton);
    });
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    const int distance = QApplication::startDragDistance();
    moveTo(QEvent::MouseMove, start + QPoint(0, 1), Qt::LeftButton);
    moveTo(QEvent::MouseMove, start + QPoint(distance * 2, 0), Qt::LeftButton);
    QTRY_COMPARE(targetNames(), order);
    QCOMPARE(m_fixture->head().dragSourceIndex, selected.front());
    QCOMPARE(selectedRows(list), selectedAfter);
    QCOMPARE(window.newRows().rows().front().Name, std::string("n000.txt"));
}

void TargetListTest::dropFromElsewhereIsRefused()
{
    fillTargets(3);
    ListView& list = *m_fixture->ui().lstvObj;
    QMimeData data;
    // The text matches the name of a target row; even so, plain text from outside must not be
    // taken for a dragged row.
    data.setText(QStringLiteral("r0.txt"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    QVERIFY(!enter.isAccepted());
    // Sent although the enter was refused, to show that the drop itself changes nothing either.
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &drop);
    QCOMPARE(targetNames(), names({0, 1, 2}));
}

void TargetListTest::popupMenuFollowsTheList()
{
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    const QList<QAction*> sourceItems = {ui.pAdd, ui.pAddAll, ui.pCopy, ui.pMove, ui.pDelete, ui.pRename, ui.pExec};
    const QList<QAction*> targetItems = {ui.pDel, ui.pDelAll};
    selectRows(*ui.lstvOld, {0});
    // The event is sent in place of a real right click, and the menu must be open when sendEvent()
    // returns, so it may not be run as a blocking menu. The enabled states set on opening are
    // still there after hide(), which is when the loops below read them.
    const auto openMenuOver = [&](ListView* list) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), list->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(list->viewport(), &event);
        QVERIFY(window.popupMenu1().isVisible());
        window.popupMenu1().hide();
    };
    openMenuOver(ui.lstvObj);
    for (QAction* item : sourceItems) {
        QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
    }
    for (QAction* item : targetItems) {
        QVERIFY(item->isEnabled());
    }
    openMenuOver(ui.lstvOld);
    for (QAction* item : sourceItems) {
        QVERIFY(item->isEnabled());
    }
    for (QAction* item : targetItems) {
        QVERIFY(!item->isEnabled());
    }
    QCOMPARE(ui.pDel->text(), QStringLiteral("解除(&R)"));
    QCOMPARE(ui.mDel->text(), QStringLiteral("解除(&D)"));
    // A menu item carries out its command.
    ui.pAddAll->trigger();
    QCOMPARE(window.objRows().size(), 10);
    // The main menu's items and the commands share their enabled state; the pop-up's do not.
    ui.AddList->setEnabled(false);
    QVERIFY(!ui.mAdd->isEnabled());
    QVERIFY(ui.pAdd->isEnabled());
}

void TargetListTest::sortFlags()
{
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    fillTargets(4);
    // Set at start: both lists sort descending first; the source list was clicked twice in init().
    QVERIFY(window.sortDescendingNext(*ui.lstvOld));
    QVERIFY(window.sortDescendingNext(*ui.lstvObj));
    // The flag belongs to the list, not to a column: the kind column (all equal) takes its turn.
    clickHeader(*window.form()->lstvOld, 2);
    // One click on the kind column has flipped the flag, so the next click, on the name column,
    // sorts ascending and not descending.
    QVERIFY(!window.sortDescendingNext(*ui.lstvOld));
    clickHeader(*window.form()->lstvOld, 0);
    QCOMPARE(namesOf(window.oldRows().rows()), names({4, 5, 6, 7, 8, 9}));
    QVERIFY(window.sortDescendingNext(*ui.lstvOld));
    QVERIFY(window.sortDescendingNext(*ui.lstvObj));

    ui.editSNo->setText(QStringLiteral("1"));
    clickHeader(*window.form()->lstvObj, 0);
    QCOMPARE(targetNames(), names({3, 2, 1, 0}));
    QCOMPARE(window.newRows().rows().front().Name, std::string("001.txt"));
    clickHeader(*window.form()->lstvObj, 0);
    QCOMPARE(targetNames(), names({0, 1, 2, 3}));
    // A placeholder's empty name sorts first ascending and last descending.
    selectRows(*ui.lstvObj, {2});
    triggerAction(window, "MoveInsert");
    clickHeader(*window.form()->lstvObj, 0);
    QCOMPARE(targetNames().last(), QString());
    clickHeader(*window.form()->lstvObj, 0);
    QCOMPARE(targetNames().first(), QString());
}

void TargetListTest::sortBySizeText()
{
    const QString folder = m_fixture->documents() + QStringLiteral("/sizes");
    makeFolder(m_fixture->documents(), QStringLiteral("sizes"));
    // Sizes chosen so that number order and text order differ: as numbers 9 KB comes before 10 KB
    // and 200 KB, as text it comes after them, since 9 is greater than 1 and 2.
    makeFiles(folder, {"one.a"}, 1);
    makeFiles(folder, {"nine.b"}, 9 * 1024);
    makeFiles(folder, {"ten.c"}, 10 * 1024);
    makeFiles(folder, {"big.d"}, 200 * 1024);
    makeFolder(folder, QStringLiteral("dir"));
    Ui::TfrmMain& ui = m_fixture->ui();
    TfrmMain& window = m_fixture->window();
    // Set before the folder is entered, so that the subfolder is listed too: four files and one
    // folder give 5 rows.
    ui.ckboxDspFld->setChecked(true);
    typeInto(ui.cbboxOldFolder, folder);
    pressKey(Qt::Key_Return);
    QCOMPARE(window.oldRows().size(), 5);
    clickHeader(*window.form()->lstvOld, 1);
    clickHeader(*window.form()->lstvOld, 1);
    QCOMPARE(namesOf(window.oldRows().rows()), QStringList({"dir", "one.a", "ten.c", "big.d", "nine.b"}));
}

void TargetListTest::listsScrollTogether()
{
    const QString folder = m_fixture->documents() + QStringLiteral("/many");
    makeFolder(m_fixture->documents(), QStringLiteral("many"));
    QStringList files;
    for (int i = 0; i < 200; ++i) {
        files.append(QStringLiteral("f%1").arg(i, 3, 10, QLatin1Char('0')));
    }
    makeFiles(folder, files, 1);
    Ui::TfrmMain& ui = m_fixture->ui();
    TfrmMain& window = m_fixture->window();
    typeInto(ui.cbboxOldFolder, folder);
    pressKey(Qt::Key_Return);
    triggerAction(window, "AddListAll");
    // Lets the layout and the scroll ranges catch up with the 200 rows; setValue() is clamped to
    // the range, and an old range could cut off the 20.
    QApplication::processEvents();

    ui.lstvObj->verticalScrollBar()->setValue(20);
    QCOMPARE(ui.lstvObj->topRow(), 20);
    QCOMPARE(ui.lstvNew->topRow(), 20);
    // The other way round: moving the new names must take the targets along.
    ui.lstvNew->verticalScrollBar()->setValue(0);
    QCOMPARE(ui.lstvObj->topRow(), 0);
    ui.lstvObj->scrollToBottom();
    QCOMPARE(ui.lstvNew->topRow(), ui.lstvObj->topRow());
}

void TargetListTest::takenOrderSortsByShootingDate()
{
    // Photos of their own: two shot at one instant, a PNG without EXIF and a file that is no picture,
    // which stand in by their modification times (2014 and 2011).
    m_fixture.reset();
    m_fixture = std::make_unique<MainWindowFixture>();
    m_fixture->writeDefaultSettingsFiles();
    const std::string folder = m_fixture->documents().toStdString() + "/";
    writePhoto(folder + "a.jpg", "2024:05:03 12:00:00");
    writePhoto(folder + "b.jpg", "2024:05:01 08:00:00");
    writePhoto(folder + "c.jpg", "2024:05:03 10:00:00");
    writePhoto(folder + "d.jpg", "2024:05:01 08:00:00");
    writePicture(folder + "e.png", PictureKind::Png, {});
    setModificationTime(folder + "e.png", 1'400'000'000);
    writeFile(folder + "n.jpg", "not a picture");
    setModificationTime(folder + "n.jpg", 1'300'000'000);
    m_fixture->start();
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    triggerAction(window, "AddListAll");
    QCOMPARE(targetNames(), QStringList({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.png", "n.jpg"}));

    // b.jpg and d.jpg share one instant and keep the order they had before the sort. c.jpg comes
    // before a.jpg, shot on the same day, because 10:00 is earlier than 12:00.
    const QStringList byDate = {"n.jpg", "e.png", "b.jpg", "d.jpg", "c.jpg", "a.jpg"};
    QAction* popupItem = window.findChild<QAction*>(QStringLiteral("pTakenOrder"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), ui.lstvObj->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(ui.lstvObj->viewport(), &event);
    QVERIFY(window.popupMenu1().isVisible());
    QVERIFY(window.popupMenu1().actions().contains(popupItem));
    QVERIFY(popupItem->isEnabled());
    window.popupMenu1().hide();
    popupItem->trigger();
    // Sorted once the reader's thread has the dates.
    QTRY_COMPARE(targetNames(), byDate);
    // The numbers follow the new order.
    QCOMPARE(namesOf(window.newRows().rows()),
             QStringList({"000.jpg", "001.png", "002.jpg", "003.jpg", "004.jpg", "005.jpg"}));

    // From the list menu, after a row was moved; the pop-up over the source list does not offer it.
    selectRows(*ui.lstvObj, {5});
    // a.jpg, the latest, goes from row 5 to the top and stays selected, so the next sort has
    // something to put back.
    triggerAction(window, "MoveTop");
    QCOMPARE(targetNames().front(), QStringLiteral("a.jpg"));
    QAction* menuItem = window.findChild<QAction*>(QStringLiteral("mTakenOrder"));
    QVERIFY(ui.mList->actions().contains(menuItem));
    menuItem->trigger();
    // Compared without waiting, unlike the first time: the order must be right as soon as
    // trigger() returns.
    QCOMPARE(targetNames(), byDate);
    // The selection follows its row.
    QCOMPARE(selectedRows(*ui.lstvObj), std::vector<int>{5});
    QContextMenuEvent overSource(QContextMenuEvent::Mouse, QPoint(5, 5),
                                 ui.lstvOld->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(ui.lstvOld->viewport(), &overSource);
    // Opening the pop-up over the source list is what disables its item; the item of the main menu
    // is an action of its own and stays enabled.
    window.popupMenu1().hide();
    QVERIFY(!popupItem->isEnabled());
    QVERIFY(menuItem->isEnabled());
}

QTEST_MAIN(TargetListTest)
#include "TargetList_test.moc"
