#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "support/FixedClock.h"
#include "types/DateTime.h"
#include "ui/Appearance.h"
#include "ui/ListView.h"
#include "ui/MainWindowFixture.h"
#include "ui/NewNameModel.h"
#include "ui/RadioGroup.h"
#include "ui/TdlgOption.h"
#include "ui/TfrmMain.h"
#include "ui_TdlgOption.h"
#include "ui_TfrmMain.h"

using namespace zenkaru;
using namespace zenkaru::test;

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
    makeFiles(m_fixture->documents(), {"a.jpg", "b.jpg"});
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

QTEST_MAIN(DateInsertionTest)
#include "DateInsertion_test.moc"
