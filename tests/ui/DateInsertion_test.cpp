#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "support/Files.h"
#include "support/FixedClock.h"
#include "support/Pictures.h"
#include "types/DateTime.h"
#include "ui/Appearance.h"
#include "ui/ListView.h"
#include "ui/MainWindowFixture.h"
#include "ui/NewNameModel.h"
#include "ui/RadioGroup.h"
#include "ui/TdlgOption.h"
#include "ui/TfrmMain.h"
#include "ui/UiText.h"
#include "ui_TdlgOption.h"
#include "ui_TfrmMain.h"

using namespace zenkaru;
using namespace zenkaru::test;

namespace {

constexpr std::int64_t kBModified = 1'300'000'000;

// b.jpg's modification time as the default user pattern "yyyymmdd-" writes it, in local time.
QString bModifiedText()
{
    return QDateTime::fromSecsSinceEpoch(kBModified).toString(QStringLiteral("yyyyMMdd-"));
}

} // namespace

// PMenu2 on the four name boxes: the box it opens on takes the current date or time.
class DateInsertionTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandsOnTheBackText_data();
    void commandsOnTheBackText();
    void eachBoxRecordsItselfAsTheTarget();
    void userPatternFollowsTheDialog();
    void tokensGoInAtTheCursor_data();
    void tokensGoInAtTheCursor();
    void tokensTakeEachRowsDate();

private:
    // Opens PMenu2 over a box as a right click would, then closes it again.
    void openMenuOn(QComboBox* box);

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void DateInsertionTest::initTestCase()
{
    ApplyApplicationLook(*static_cast<QApplication*>(QCoreApplication::instance()));
}

void DateInsertionTest::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    m_fixture->writeDefaultSettingsFiles();
    // a.jpg is a photo shot on 2024-05-03; b.jpg is no picture, so its modification time stands in.
    writePhoto((m_fixture->documents() + QStringLiteral("/a.jpg")).toStdString(), "2024:05:03 10:11:12");
    makeFiles(m_fixture->documents(), {"b.jpg"});
    setModificationTime((m_fixture->documents() + QStringLiteral("/b.jpg")).toStdString(), kBModified);
    m_fixture->start();
    triggerAction(m_fixture->window(), "AddListAll");
}

void DateInsertionTest::cleanup()
{
    m_fixture->dialogs().verifyDone();
    m_fixture.reset();
}

void DateInsertionTest::openMenuOn(QComboBox* box)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), box->lineEdit()->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(box->lineEdit(), &event);
    QMenu& menu = m_fixture->window().popupMenu2();
    QTRY_VERIFY(menu.isVisible());
    menu.hide();
}

void DateInsertionTest::commandsOnTheBackText_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");

    // clang-format off
    QTest::newRow("日付挿入")           << "InsDate"     << "090131";
    QTest::newRow("時間挿入")           << "InsTime"     << "102030";
    QTest::newRow("日時挿入")           << "InsDateTime" << "090131102030";
    QTest::newRow("ユーザ設定日時挿入") << "InsUsrFmt"   << "20090131-";
    // clang-format on
}

void DateInsertionTest::commandsOnTheBackText()
{
    QFETCH(QString, command);
    QFETCH(QString, text);
    FixedClock clock(*EncodeDateTime(2009, 1, 31, 10, 20, 30));
    Ui::TfrmMain& ui = m_fixture->ui();
    ui.cbboxFName->setEditText(QStringLiteral("trip_"));
    ui.cbboxBName->setEditText(QStringLiteral("old back text"));
    ui.cbboxBName->lineEdit()->setCursorPosition(3);

    openMenuOn(ui.cbboxBName);
    QCOMPARE(m_fixture->window().popupMenu2Target(), 1);
    m_fixture->window().findChild<QAction*>(command)->trigger();

    // The whole text is replaced, wherever the caret stood; the front text stays; the names follow.
    QCOMPARE(ui.cbboxBName->currentText(), text);
    QCOMPARE(ui.cbboxFName->currentText(), QStringLiteral("trip_"));
    QCOMPARE(namesOf(m_fixture->window().newRows().rows()),
             QStringList({QStringLiteral("trip_000") + text + QStringLiteral(".jpg"),
                          QStringLiteral("trip_001") + text + QStringLiteral(".jpg")}));
}

void DateInsertionTest::eachBoxRecordsItselfAsTheTarget()
{
    FixedClock clock(*EncodeDateTime(2009, 1, 31, 10, 20, 30));
    Ui::TfrmMain& ui = m_fixture->ui();
    // The replacement boxes take input in mode 3 only.
    ui.rdgpMode->setItemIndex(3);
    QCOMPARE(m_fixture->window().popupMenu2Target(), 0);

    QComboBox* const boxes[] = {ui.cbboxFName, ui.cbboxBName, ui.cbboxOldStr, ui.cbboxNewStr};
    for (int target = 3; target >= 0; --target) {
        if (!boxes[target]->isEnabled()) {
            ui.rdgpMode->setItemIndex(0);
        }
        openMenuOn(boxes[target]);
        QCOMPARE(m_fixture->window().popupMenu2Target(), target);
        ui.InsTime->trigger();
        QCOMPARE(boxes[target]->currentText(), QStringLiteral("102030"));
    }
    // The target stays until another box opens the menu.
    clock.set(*EncodeDateTime(2009, 1, 31, 11, 0, 0));
    ui.InsTime->trigger();
    QCOMPARE(ui.cbboxFName->currentText(), QStringLiteral("110000"));
    QCOMPARE(ui.cbboxNewStr->currentText(), QStringLiteral("102030"));
}

void DateInsertionTest::userPatternFollowsTheDialog()
{
    FixedClock clock(*EncodeDateTime(2009, 1, 31, 10, 20, 30));
    Ui::TfrmMain& ui = m_fixture->ui();
    Ui::TdlgOption& option = *m_fixture->option().form();
    openMenuOn(ui.cbboxFName);

    // Year form 3 turns the era initial into its letter, also in the mark; the dialog's change
    // counts at once, before any OK.
    option.rdgpYearFmt->item(3)->click();
    option.EditMark->setText(QStringLiteral("昭"));
    ui.InsUsrFmt->trigger();
    QCOMPARE(ui.cbboxFName->currentText(), QStringLiteral("H210131S"));

    // An era with an initial none of 明, 大, 昭, 平 keeps its kanji.
    clock.set(*EncodeDateTime(2020, 5, 1, 9, 0, 0));
    ui.InsUsrFmt->trigger();
    QCOMPARE(ui.cbboxFName->currentText(), QStringLiteral("令020501S"));

    // Cancel puts the stored pattern back for the command too.
    option.CancelBtn->click();
    ui.InsUsrFmt->trigger();
    QCOMPARE(ui.cbboxFName->currentText(), QStringLiteral("20200501-"));
}

void DateInsertionTest::tokensGoInAtTheCursor_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("aDate");

    // clang-format off
    QTest::newRow("撮影日時") << "InsTaken"    << "<撮影日時>" << "20240503-";
    QTest::newRow("更新日時") << "InsModified" << "<更新日時>" << "";
    QTest::newRow("作成日時") << "InsCreated"  << "<作成日時>" << "";
    // clang-format on
}

void DateInsertionTest::tokensGoInAtTheCursor()
{
    QFETCH(QString, command);
    QFETCH(QString, token);
    QFETCH(QString, aDate);
    Ui::TfrmMain& ui = m_fixture->ui();
    QAction* const insert = m_fixture->window().findChild<QAction*>(command);

    // In each box the token goes in where the caret stands, over a selection; the rest stays. The
    // searched text is not offered it: a token there would be searched as typed.
    ui.rdgpMode->setItemIndex(3);
    openMenuOn(ui.cbboxOldStr);
    QVERIFY(!insert->isEnabled());
    ui.cbboxNewStr->setEditText(QStringLiteral("x_y"));
    ui.cbboxNewStr->lineEdit()->setSelection(1, 1);
    openMenuOn(ui.cbboxNewStr);
    insert->trigger();
    QCOMPARE(ui.cbboxNewStr->currentText(), QStringLiteral("x") + token + QStringLiteral("y"));

    // In the front text it is each row's own date; the non-picture b.jpg has its modification time
    // in the taken and modified tokens, its creation time where the file system keeps one.
    ui.rdgpMode->setItemIndex(0);
    ui.cbboxFName->setEditText(QStringLiteral("x_y"));
    ui.cbboxFName->lineEdit()->setSelection(1, 1);
    openMenuOn(ui.cbboxFName);
    insert->trigger();
    QCOMPARE(ui.cbboxFName->currentText(), QStringLiteral("x") + token + QStringLiteral("y"));
    // Shooting dates come from the reader's thread; a row's name waits for its date.
    QTRY_VERIFY(!namesOf(m_fixture->window().newRows().rows()).contains(QString()));
    const QStringList names = namesOf(m_fixture->window().newRows().rows());
    QCOMPARE(names.size(), 2);
    if (!aDate.isEmpty()) {
        QCOMPARE(names[0], QStringLiteral("x") + aDate + QStringLiteral("y000.jpg"));
    } else {
        QVERIFY2(!names[0].contains(QLatin1Char('<')), qPrintable(names[0]));
    }
    QString bDate = bModifiedText();
    const QDateTime born = QFileInfo(m_fixture->documents() + QStringLiteral("/b.jpg")).birthTime();
    if (command == QStringLiteral("InsCreated") && born.isValid()) {
        bDate = born.toString(QStringLiteral("yyyyMMdd-"));
    }
    QCOMPARE(names[1], QStringLiteral("x") + bDate + QStringLiteral("y001.jpg"));
}

void DateInsertionTest::tokensTakeEachRowsDate()
{
    Ui::TfrmMain& ui = m_fixture->ui();
    Ui::TdlgOption& option = *m_fixture->option().form();
    ui.cbboxFName->setEditText(QString());
    ui.cbboxBName->setEditText(QString());
    ui.cbboxFName->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), ui.cbboxFName);
    typeText(QStringLiteral("<撮影日時>_"));

    const NewNameModel& rows = m_fixture->window().newRows();
    QTRY_COMPARE(namesOf(rows.rows()),
                 QStringList({QStringLiteral("20240503-_000.jpg"), bModifiedText() + QStringLiteral("_001.jpg")}));
    // The row whose shooting date stood in says so on the list; the photo's row says nothing.
    QVERIFY(!ui.lstvNew->model()->index(0, 0).data(Qt::ToolTipRole).isValid());
    QCOMPARE(ui.lstvNew->model()->index(1, 0).data(Qt::ToolTipRole).toString(), toQString(kTakenFallbackText));
    QVERIFY(rows.rows()[1].takenFallback);

    // Each year form of the user pattern, as the dialog sets it: the token writes the photo's date
    // as the user date command writes that instant.
    FixedClock clock(*EncodeDateTime(2024, 5, 3, 10, 11, 12));
    for (int form = 0; form < 6; ++form) {
        option.rdgpYearFmt->item(form)->click();
        openMenuOn(ui.cbboxBName);
        ui.InsUsrFmt->trigger();
        const QString text = ui.cbboxBName->currentText();
        QCOMPARE(namesOf(rows.rows())[0], text + QStringLiteral("_000") + text + QStringLiteral(".jpg"));
    }
    option.CancelBtn->click();
    ui.cbboxBName->setEditText(QString());
    ui.cbboxFName->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), ui.cbboxFName);

    // Text in other angle brackets is kept as typed.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("<x>"));
    QCOMPARE(rows.rows()[0].Name, std::string("20240503-_<x>000.jpg"));
}

QTEST_MAIN(DateInsertionTest)
#include "DateInsertion_test.moc"
