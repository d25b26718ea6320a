/*
 * Types into cbboxFName of the main window and checks what the lists then hold and paint. One test
 * puts a recording delegate on the new-name list and compares the rows painted with those in the
 * viewport; the other compares the times in the new-name rows with those in the target rows. Both
 * write their files before the window starts, add them to the target list, and give the box the
 * focus before typing, because the keys go to whichever widget has it.
 */
#include <chrono>
#include <filesystem>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>

#include "ui/Appearance.h"
#include "ui/FileEntryModel.h"
#include "ui/ListView.h"
#include "ui/MainWindowFixture.h"
#include "ui/NewNameModel.h"
#include "ui/TfrmMain.h"
#include "ui/UiText.h"
#include "ui_TfrmMain.h"

using namespace zenkaru;
using namespace zenkaru::test;

namespace {

// Paints as usual and notes the first column's text of each row it paints.
class RecordingDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() == 0) {
            // Keyed by row, so a row painted twice counts once and the map's first and last keys
            // are the outermost rows painted.
            painted[index.row()] = index.data().toString();
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

    // Mutable because paint is const in Qt's interface and still has to record.
    mutable QMap<int, QString> painted;
};

} // namespace

// What a keystroke rebuilds and repaints in the new-name list: every row on screen, wherever the
// list is scrolled, with its new name, and beside it the times that belong to it.
class RepaintTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keystrokeRepaintsTheRowsOnScreen_data();
    void keystrokeRepaintsTheRowsOnScreen();
    void timesFollowTheirSettingsAndRowsAcrossKeystrokes();
};

void RepaintTest::initTestCase()
{
    ApplyApplicationLook(*static_cast<QApplication*>(QCoreApplication::instance()));
}

void RepaintTest::keystrokeRepaintsTheRowsOnScreen_data()
{
    QTest::addColumn<int>("scrolledTo");
    // Row numbers in a list of 300: 0 and 299 are its ends, and 150 has rows hidden on both sides.
    QTest::newRow("top") << 0;
    QTest::newRow("middle") << 150;
    QTest::newRow("bottom") << 299;
}

void RepaintTest::keystrokeRepaintsTheRowsOnScreen()
{
    QFETCH(int, scrolledTo);
    MainWindowFixture fixture;
    fixture.writeDefaultSettingsFiles();
    QStringList names;
    for (int i = 0; i < 300; ++i) {
        // Padded to three digits, so 7 gives f007.txt and the order by name is the order by
        // number.
        names << QStringLiteral("f%1.txt").arg(i, 3, 10, QLatin1Char('0'));
    }
    makeFiles(fixture.documents(), names);
    fixture.start();
    TfrmMain& window = fixture.window();
    Ui::TfrmMain& ui = fixture.ui();
    ui.editSNo->setText(QStringLiteral("0"));
    ui.editKeta->setText(QStringLiteral("3"));
    triggerAction(window, "AddListAll");
    QCOMPARE(window.newRows().size(), 300);

    ListView& list = *ui.lstvNew;
    // The view does not own its delegate; the list as parent deletes it.
    auto* delegate = new RecordingDelegate(&list);
    list.setItemDelegate(delegate);
    list.scrollTo(window.newRows().index(scrolledTo, 0), QAbstractItemView::PositionAtCenter);
    // The scroll and the paints it causes must be over before the visible rows are measured.
    QApplication::processEvents();
    const int firstShown = list.indexAt(QPoint(0, 0)).row();
    const QModelIndex lastIndex = list.indexAt(QPoint(0, list.viewport()->height() - 1));
    // If the rows end above the viewport's bottom edge, the point hits no row and the last row of
    // the list is the last one shown.
    const int lastShown = lastIndex.isValid() ? lastIndex.row() : window.newRows().size() - 1;
    QVERIFY(firstShown >= 0 && lastShown > firstShown);
    QVERIFY(firstShown <= scrolledTo && scrolledTo <= lastShown);

    focusOn(ui.cbboxFName);
    for (const QChar letter : {QLatin1Char('x'), QLatin1Char('y')}) {
        // Cleared before each key, so that paints from the key before cannot stand in for missing
        // ones.
        delegate->painted.clear();
        QTest::keyClick(QApplication::focusWidget(), letter.toLatin1());
        QApplication::processEvents();
        // Each row on screen was painted again with its new name, and no row off screen was.
        QVERIFY(!delegate->painted.isEmpty());
        QCOMPARE(delegate->painted.firstKey(), firstShown);
        QCOMPARE(delegate->painted.lastKey(), lastShown);
        for (int row = firstShown; row <= lastShown; ++row) {
            // A row in the middle that was not painted yields an empty string here, which fails
            // the comparison, so gaps are caught as well as wrong ends.
            QCOMPARE(delegate->painted.value(row),
                     toQString(window.newRows().rows()[static_cast<std::size_t>(row)].Name));
            // The letters add up in the box: the names begin with "x" after the first key and "xy"
            // after the second.
            QVERIFY(delegate->painted.value(row).startsWith(letter == QLatin1Char('x') ? "x" : "xy"));
        }
    }
}

// A keystroke in a name text makes only the names again; the times shown beside them must still
// follow the time settings and the target rows, through every keystroke after a change.
void RepaintTest::timesFollowTheirSettingsAndRowsAcrossKeystrokes()
{
    MainWindowFixture fixture;
    fixture.writeDefaultSettingsFiles();
    const QStringList names = {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")};
    makeFiles(fixture.documents(), names);
    for (int i = 0; i < names.size(); ++i) {
        const std::filesystem::path path = toStdString(fixture.documents() + QLatin1Char('/') + names[i]);
        // The files go back one, two and three days, so no two share a time and a time on the
        // wrong row shows.
        std::filesystem::last_write_time(path,
                                         std::filesystem::last_write_time(path) - std::chrono::hours(24 * (i + 1)));
    }
    fixture.start();
    TfrmMain& window = fixture.window();
    Ui::TfrmMain& ui = fixture.ui();
    triggerAction(window, "AddListAll");
    focusOn(ui.cbboxFName);
    const auto typeAndCheck = [&](const char* step) {
        for (const char letter : {'p', 'q', 'r'}) {
            QTest::keyClick(QApplication::focusWidget(), letter);
            const std::vector<FileEntry>& targets = window.objRows().rows();
            const std::vector<NewNameEntry>& rows = window.newRows().rows();
            QCOMPARE(rows.size(), targets.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // With ckboxUTime on, the rows must share one modification time, so the first
                // row's serves as the measure; off, each must have its own target's. Creation
                // times follow the targets either way.
                const RowTime expected = ui.ckboxUTime->isChecked() ? rows[0].Modified : targets[i].Modified;
                QVERIFY2(rows[i].Modified == expected && rows[i].Created == targets[i].Created, step);
            }
        }
    };
    typeAndCheck("listed");
    const RowTime listed = window.newRows().rows()[0].Modified;
    QTest::mouseClick(ui.ckboxUTime, Qt::LeftButton);
    QVERIFY(ui.ckboxUTime->isChecked());
    focusOn(ui.cbboxFName);
    typeAndCheck("new modification time");
    // typeAndCheck compares the rows only with one another while the box is on, so this is what
    // shows that the time really changed.
    QVERIFY(window.newRows().rows()[0].Modified != listed);
    QTest::mouseClick(ui.ckboxUTime, Qt::LeftButton);
    focusOn(ui.cbboxFName);
    typeAndCheck("own times again");
    QCOMPARE(window.newRows().rows()[0].Modified, listed);
    // The target rows in the other order: each row's times go with it.
    clickHeader(*ui.lstvObj, 0);
    QCOMPARE(window.objRows().rows()[0].Name, std::string("c.txt"));
    focusOn(ui.cbboxFName);
    typeAndCheck("reordered");
    // The files' times lie a day apart, so another file in the first row must bring another time.
    QVERIFY(window.newRows().rows()[0].Modified != listed);
}

// The main made here creates a QApplication, which the cast in initTestCase relies on.
QTEST_MAIN(RepaintTest)
#include "Repaint_test.moc"
