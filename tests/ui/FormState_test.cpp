/*
 * Checks how the main window's form reacts to input: which controls a mode enables, how number
 * fields limit what is typed, when the new names are rebuilt, and how time stamps and the reset
 * command work. Each test starts from a new fixture with three files listed in the order a, b, c.
 * Most tests change a control as a user would and then read the window's row models or head(),
 * which holds the applied times. Messages must be announced to dialogs() before the input that
 * raises them.
 */
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "ui/MainWindowFixture.h"
#include "storage/FormatFile.h"
#include "types/DateTime.h"
#include "ui/UiText.h"
#include "ui/Appearance.h"
#include "ui/FileEntryModel.h"
#include "ui/NewNameModel.h"
#include "ui/RadioGroup.h"
#include "ui/TfrmMain.h"
#include "ui/UpDown.h"
#include "ui_TfrmMain.h"

using namespace zenkaru;
using namespace zenkaru::test;

class FormStateTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modeTable_data();
    void modeTable();
    void modeKeepsValuesAndSubNumberState();
    void typedStartNumberStopsAt10000();
    void startNumberTakesDigitsOnly();
    void everyKeystrokeRebuilds();
    void initDataKeepsTargetsWhenFilterStays();
    void initDataRelistsWhenFilterChanges();
    void timeStampApplyAndInvalidDate();
    void nowAndZeroBoxes();
    void modeChosenByAScreenReader();
    void kindFilterTakesEnter();

private:
    // Clicks the mode's radio button instead of setting the index, so the window reacts as it does
    // to a user.
    void chooseMode(int mode);

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void FormStateTest::initTestCase()
{
    ApplyApplicationLook(*static_cast<QApplication*>(QCoreApplication::instance()));
}

void FormStateTest::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    m_fixture->writeDefaultSettingsFiles();
    makeFiles(m_fixture->documents(), {"a.jpg", "b.jpg", "c.txt"});
    m_fixture->start();
    // Two clicks on the name header: descending, then ascending, so that the rows stand a, b, c.
    clickHeader(*m_fixture->window().form()->lstvOld, 0);
    clickHeader(*m_fixture->window().form()->lstvOld, 0);
}

void FormStateTest::cleanup()
{
    m_fixture->dialogs().verifyDone();
    m_fixture.reset();
}

void FormStateTest::chooseMode(int mode)
{
    // On the radio mark itself: a click beside a short caption misses the button.
    QRadioButton* item = m_fixture->ui().rdgpMode->item(mode);
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(6, item->height() / 2));
    // A failing QCOMPARE leaves only this helper; the calling test continues.
    QCOMPARE(m_fixture->ui().rdgpMode->itemIndex(), mode);
}

void FormStateTest::modeTable_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("subNo");
    // cbboxFName, numbers, cbboxBName, cbboxNewExt, replacement, ckboxSubNo, rdgpOldName,
    // rdgpABCRenban, rdgpABCEdaban, rdgpName, rdgpExt, sub-number controls
    QTest::addColumn<QString>("enabled");
    // The two literals join to twelve marks, one for each group in modeTable(), in the same order.
    // In mode 0 with the switch off, marks 3 and 4 (counted from 0) disable the new extension and
    // the replacement texts, and marks 8 and 11 disable the letter sub-numbers and the sub-number
    // fields. The next row differs only in marks 8 and 11.
    QTest::newRow("0 off") << 0 << false
                           << "11100111001"
                              "0";
    QTest::newRow("0 on") << 0 << true
                          << "11100111101"
                             "1";
    // The switch is on, yet marks 8 and 11 are 0: modes 1, 3, 4 and 5 keep the sub-number controls
    // disabled, and only modes 0 and 2 let the switch enable them.
    QTest::newRow("1 on") << 1 << true
                          << "00010000010"
                             "0";
    // Differs from mode 0 in two marks: the new extension (3) is enabled and rdgpExt (10) is
    // disabled.
    QTest::newRow("2 off") << 2 << false
                           << "11110111000"
                              "0";
    QTest::newRow("2 on") << 2 << true
                          << "11110111100"
                             "1";
    QTest::newRow("3 on") << 3 << true
                          << "00001000001"
                             "0";
    QTest::newRow("4 on") << 4 << true
                          << "10100000001"
                             "0";
    QTest::newRow("5 on") << 5 << true
                          << "00000000011"
                             "0";
}

void FormStateTest::modeTable()
{
    QFETCH(int, mode);
    QFETCH(bool, subNo);
    QFETCH(QString, enabled);
    Ui::TfrmMain& ui = m_fixture->ui();
    // The switch is set in mode 0, where it can be clicked, before the mode under test is chosen.
    chooseMode(0);
    ui.ckboxSubNo->setChecked(subNo);
    chooseMode(mode);

    // The index of a group is its position in the mark string, so a new group needs a new mark at
    // the same place in every row of modeTable_data().
    const QList<QList<QWidget*>> controls = {
        {ui.cbboxFName},
        {ui.editSNo, ui.editKeta, ui.editCup},
        {ui.cbboxBName},
        {ui.cbboxNewExt},
        {ui.cbboxOldStr, ui.cbboxNewStr},
        {ui.ckboxSubNo},
        {ui.rdgpOldName},
        {ui.rdgpABCRenban},
        {ui.rdgpABCEdaban},
        {ui.rdgpName},
        {ui.rdgpExt},
        {ui.cbboxSubMark, ui.editSubSNo, ui.editSubKeta, ui.editSubNum, ui.updownSubSNo, ui.updownSubKeta,
         ui.updownSubNum},
    };
    for (int i = 0; i < controls.size(); ++i) {
        for (QWidget* control : controls[i]) {
            // Compares both directions, so a control that is wrongly enabled fails as well. The
            // object name tells which one of a group it was.
            QVERIFY2(control->isEnabled() == (enabled[i] == QLatin1Char('1')), qPrintable(control->objectName()));
        }
    }
    // The spin buttons of the sequence number keep their state whatever the mode.
    QVERIFY(ui.updownSNo->isEnabled());
    QVERIFY(ui.updownKeta->isEnabled());
}

void FormStateTest::modeKeepsValuesAndSubNumberState()
{
    Ui::TfrmMain& ui = m_fixture->ui();
    // Possible at this point because the window starts in a mode where the switch is enabled.
    QTest::mouseClick(ui.ckboxSubNo, Qt::LeftButton);
    QTest::keyClicks(ui.cbboxFName, "front");
    chooseMode(3);
    QVERIFY(!ui.cbboxFName->isEnabled());
    QVERIFY(!ui.rdgpABCEdaban->isEnabled());
    QCOMPARE(ui.cbboxFName->currentText(), QStringLiteral("front"));
    // Disabling must not uncheck the switch: back in mode 0, the sub-number controls come alive
    // again without another click.
    QVERIFY(ui.ckboxSubNo->isChecked());
    chooseMode(0);
    QVERIFY(ui.cbboxSubMark->isEnabled());
    QVERIFY(ui.rdgpABCEdaban->isEnabled());

    // A loaded mode 3 with the switch on leaves the letter sub-numbers disabled.
    ConversionSettings loaded;
    loaded.rdgpMode = 3;
    loaded.ckboxSubNo = true;
    const std::string file = toStdString(m_fixture->programFolder()) + "loaded.fmt";
    // Writes the settings to disk here, so that DataLoad below has a file to open.
    QVERIFY(ReadWriteFormatFile(file, 1, loaded));
    m_fixture->dialogs().expectOpenFile(QStringLiteral("Zenkaru 設定ファイルを開く"), toQString(file));
    triggerAction(m_fixture->window(), "DataLoad");
    QVERIFY(!ui.rdgpABCEdaban->isEnabled());
    QVERIFY(!ui.editSubSNo->isEnabled());
}

void FormStateTest::typedStartNumberStopsAt10000()
{
    Ui::TfrmMain& ui = m_fixture->ui();
    ui.editSNo->selectAll();
    // A number field does not stay empty: deleting the whole text leaves 0.
    QTest::keyClick(ui.editSNo, Qt::Key_Delete);
    QCOMPARE(ui.editSNo->text(), QStringLiteral("0"));
    ui.editSNo->selectAll();
    m_fixture->dialogs().expectMessage(QStringLiteral("10001以上は入力できません。"));
    // The digits arrive one at a time, and 1, 12, 123 and 1234 pass. The fifth makes 12345, which
    // raises the one expected message and sets the field to 10000.
    QTest::keyClicks(ui.editSNo, "12345");
    QCOMPARE(ui.editSNo->text(), QStringLiteral("10000"));
    // Asked here already, so that the message is tied to the typing and not to the steps below.
    m_fixture->dialogs().verifyDone();

    ui.updownSNo->stepUp();
    // The spin button stops at the limit without a message.
    QCOMPARE(ui.editSNo->text(), QStringLiteral("10000"));
    ui.updownSNo->stepDown();
    QCOMPARE(ui.editSNo->text(), QStringLiteral("9999"));

    // The same rule for the sub-number, also when the text comes from a paste.
    m_fixture->dialogs().expectMessage(QStringLiteral("10001以上は入力できません。"));
    // Twenty digits do not fit into a 64-bit integer, so the limit has to hold even for text that
    // cannot be converted to one.
    ui.editSubSNo->setText(QStringLiteral("99999999999999999999"));
    QCOMPARE(ui.editSubSNo->text(), QStringLiteral("10000"));
}

void FormStateTest::startNumberTakesDigitsOnly()
{
    Ui::TfrmMain& ui = m_fixture->ui();
    ui.editSNo->selectAll();
    QTest::keyClicks(ui.editSNo, "-1a");
    // The full-width two is a digit to Unicode but must be refused. It is sent as a hand-made
    // event because it is not a plain key that keyClicks() could type.
    QKeyEvent fullWidthTwo(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("２"));
    QApplication::sendEvent(ui.editSNo, &fullWidthTwo);
    QTest::keyClicks(ui.editSNo, "3");
    // The minus sign, the letter and the full-width digit leave no trace; 1 replaced the selected
    // text and 3 followed it.
    QCOMPARE(ui.editSNo->text(), QStringLiteral("13"));
    QTest::keyClick(ui.editSNo, Qt::Key_Backspace);
    QCOMPARE(ui.editSNo->text(), QStringLiteral("1"));
    QTest::keyClick(ui.editSNo, Qt::Key_Backspace);
    QCOMPARE(ui.editSNo->text(), QStringLiteral("0"));
}

void FormStateTest::everyKeystrokeRebuilds()
{
    Ui::TfrmMain& ui = m_fixture->ui();
    TfrmMain& window = m_fixture->window();
    triggerAction(window, "AddListAll");
    QCOMPARE(window.newRows().size(), 3);
    QTest::keyClick(ui.cbboxFName, Qt::Key_P);
    // Front text, start number 0 in three digits, then the old extension. No button is pressed
    // between the key and the check.
    QCOMPARE(window.newRows().rows().front().Name, std::string("p000.jpg"));
    QTest::keyClick(ui.cbboxFName, Qt::Key_Q);
    QCOMPARE(window.newRows().rows().front().Name, std::string("pq000.jpg"));
    // One more digit turns 000 into 0000.
    ui.updownKeta->stepUp();
    QCOMPARE(window.newRows().rows().front().Name, std::string("pq0000.jpg"));
    // Mode 4 puts the texts around the old name, without a number.
    chooseMode(4);
    QStringList names = namesOf(window.newRows().rows());
    // Sorted, so that the comparison does not depend on the order of the target rows.
    names.sort();
    QCOMPARE(names, QStringList({"pqa.jpg", "pqb.jpg", "pqc.txt"}));
}

void FormStateTest::initDataKeepsTargetsWhenFilterStays()
{
    Ui::TfrmMain& ui = m_fixture->ui();
    TfrmMain& window = m_fixture->window();
    triggerAction(window, "AddListAll");
    // The steps up to InitData move values away from their defaults, so that the checks afterwards
    // can see them return.
    QTest::keyClicks(ui.cbboxFName, "x");
    QTest::mouseClick(ui.ckboxSubNo, Qt::LeftButton);
    ui.updownSubKeta->stepUp();
    ui.ckboxCTime->setChecked(true);
    ui.updownCYear->stepUp();

    triggerAction(window, "InitData");
    // The file filter was not changed before the reset, so the folder is not listed again and the
    // three targets stay. Their names are rebuilt without the x.
    QCOMPARE(window.objRows().size(), 3);
    QCOMPARE(window.newRows().rows().front().Name, std::string("000.jpg"));
    QCOMPARE(ui.editSubKeta->text(), QStringLiteral("2"));
    QCOMPARE(ui.editSubNum->text(), QStringLiteral("3"));
    QCOMPARE(ui.editCYear->text(), QStringLiteral("2009"));
    QVERIFY(!ui.ckboxCTime->isChecked());
    QVERIFY(!ui.editCYear->isEnabled());
    QVERIFY(ui.ckboxDelete->isChecked());
    // The applied times return to the default along with the fields, not just the text on the
    // form.
    QCOMPARE(m_fixture->head().NewCreationTime, *EncodeDateTime(2009, 1, 1));
    QCOMPARE(m_fixture->head().NewModificationTime, *EncodeDateTime(2009, 1, 1));
}

void FormStateTest::initDataRelistsWhenFilterChanges()
{
    Ui::TfrmMain& ui = m_fixture->ui();
    TfrmMain& window = m_fixture->window();
    ui.cbboxExt->setEditText(QStringLiteral("jpg"));
    // Setting the text alone lists nothing; the button applies the filter, which leaves two of the
    // three files.
    clickButton(window.form()->btnExt);
    QCOMPARE(window.oldRows().size(), 2);
    triggerAction(window, "AddListAll");
    QCOMPARE(window.objRows().size(), 2);

    // The filter goes from jpg back to *, so the folder is listed again with three files, and the
    // targets and new names are emptied.
    triggerAction(window, "InitData");
    QCOMPARE(ui.cbboxExt->currentText(), QStringLiteral("*"));
    QCOMPARE(window.oldRows().size(), 3);
    QCOMPARE(window.objRows().size(), 0);
    QCOMPARE(window.newRows().size(), 0);
}

void FormStateTest::timeStampApplyAndInvalidDate()
{
    Ui::TfrmMain& ui = m_fixture->ui();
    TfrmMain& window = m_fixture->window();
    triggerAction(window, "AddListAll");
    ui.lstvObj->selectionModel()->select(window.objRows().index(0, 0), QItemSelectionModel::Select);
    triggerAction(window, "MoveInsert");

    // Switching the box on changes nothing until the fields are applied.
    QTest::mouseClick(ui.ckboxCTime, Qt::LeftButton);
    QVERIFY(ui.editCYear->isEnabled());
    QVERIFY(window.newRows().rows().front().Created.empty());
    // One step each takes the default 2009/1/1 to 2010/2/1.
    ui.updownCYear->stepUp();
    ui.updownCMonth->stepUp();
    QTest::mouseClick(ui.btnTime, Qt::LeftButton);
    for (const NewNameEntry& row : window.newRows().rows()) {
        QCOMPARE(FormatRowTime(row.Created), std::string("2010/02/01 00:00:00"));
    }

    // 31 February: the creation row is refused, and nothing changes.
    for (int i = 0; i < 30; ++i) {
        // Thirty steps from day 1 reach 31. The day field does not look at the month; the date is
        // checked only when it is applied.
        ui.updownCDay->stepUp();
    }
    m_fixture->dialogs().expectMessageMatching(QStringLiteral("^作成日時.*2010/2/31 0:0:0"));
    QTest::mouseClick(ui.btnTime, Qt::LeftButton);
    // A refused date leaves the time applied before, 2010/2/1, in place.
    QCOMPARE(m_fixture->head().NewCreationTime, *EncodeDateTime(2010, 2, 1));
    m_fixture->dialogs().verifyDone();

    // An invalid modification row after a valid creation row: the creation time is taken.
    ui.updownCDay->stepDown();
    ui.updownCDay->stepDown();
    ui.updownCDay->stepDown();
    // Three steps down brought the creation day from 31 to 28, the last day of February 2010.
    // April has 30 days, so the modification row is the invalid one.
    ui.editUMonth->setText(QStringLiteral("4"));
    ui.editUDay->setText(QStringLiteral("31"));
    m_fixture->dialogs().expectMessageMatching(QStringLiteral("^更新日時"));
    QTest::mouseClick(ui.btnTime, Qt::LeftButton);
    QCOMPARE(m_fixture->head().NewCreationTime, *EncodeDateTime(2010, 2, 28));
    // The creation row is taken before the modification row is checked, and the refusal does not
    // undo it. The modification time keeps its default.
    QCOMPARE(m_fixture->head().NewModificationTime, *EncodeDateTime(2009, 1, 1));
    // The list was not made again: it still shows the former applied time.
    QCOMPARE(FormatRowTime(window.newRows().rows().front().Created), std::string("2010/02/01 00:00:00"));

    // Unchecking keeps the values.
    QTest::mouseClick(ui.ckboxCTime, Qt::LeftButton);
    QVERIFY(!ui.editCYear->isEnabled());
    QVERIFY(!ui.ckboxCNowTime->isEnabled());
    QCOMPARE(ui.editCYear->text(), QStringLiteral("2010"));
}

void FormStateTest::nowAndZeroBoxes()
{
    Ui::TfrmMain& ui = m_fixture->ui();
    // Stands in for the current time, so it must exist before the click that reads the clock.
    FixedClock clock(*EncodeDateTime(2024, 3, 5, 10, 20, 30));
    QTest::mouseClick(ui.ckboxUTime, Qt::LeftButton);
    QTest::mouseClick(ui.ckboxUNowTime, Qt::LeftButton);
    QCOMPARE(ui.editUYear->text(), QStringLiteral("2024"));
    QCOMPARE(ui.editUMonth->text(), QStringLiteral("3"));
    QCOMPARE(ui.editUDay->text(), QStringLiteral("5"));
    QCOMPARE(ui.editUHour->text(), QStringLiteral("10"));
    QCOMPARE(ui.editUSec->text(), QStringLiteral("30"));
    // The moment of the click is what "設定反映" applies later.
    clock.set(*EncodeDateTime(2024, 3, 5, 10, 25, 0));
    // Clears the time of day and keeps the date. The clock moved five minutes on in between, but
    // the fields keep what the earlier click took.
    QTest::mouseClick(ui.ckboxUZero, Qt::LeftButton);
    QCOMPARE(ui.editUHour->text(), QStringLiteral("0"));
    QCOMPARE(ui.editUMin->text(), QStringLiteral("0"));
    QTest::mouseClick(ui.btnTime, Qt::LeftButton);
    // Without a time of day the expected value is midnight of the clicked date.
    QCOMPARE(m_fixture->head().NewModificationTime, *EncodeDateTime(2024, 3, 5));
    // Unchecking brings nothing back.
    QTest::mouseClick(ui.ckboxUZero, Qt::LeftButton);
    QCOMPARE(ui.editUHour->text(), QStringLiteral("0"));
}

void FormStateTest::modeChosenByAScreenReader()
{
    // A screen reader's Toggle checks the radio button without a click: the window follows it.
    Ui::TfrmMain& ui = m_fixture->ui();
    toggleAccessibly(ui.rdgpMode->item(3));
    QCOMPARE(ui.rdgpMode->itemIndex(), 3);
    QVERIFY(!ui.cbboxFName->isEnabled());
    QVERIFY(ui.cbboxOldStr->isEnabled());
    // Item 1 turns the extensions to upper case, which shows in the names below.
    toggleAccessibly(ui.rdgpExt->item(1));
    QCOMPARE(ui.rdgpExt->itemIndex(), 1);
    triggerAction(m_fixture->window(), "AddListAll");
    ui.cbboxOldStr->setEditText(QStringLiteral("a"));
    ui.cbboxNewStr->setEditText(QStringLiteral("x"));
    // Only the name part a becomes x; b and c have nothing to replace. The order relies on the
    // sorting done in init().
    QCOMPARE(namesOf(m_fixture->window().newRows().rows()), QStringList({"x.JPG", "b.JPG", "c.TXT"}));
}

void FormStateTest::kindFilterTakesEnter()
{
    // Enter in ファイルの種類, pressed on the widget that has the focus, lists with the typed kind.
    Ui::TfrmMain& ui = m_fixture->ui();
    triggerAction(m_fixture->window(), "AddListAll");
    typeInto(ui.cbboxExt, QStringLiteral("jpg"));
    pressKey(Qt::Key_Return);
    QStringList listed = namesOf(m_fixture->window().oldRows().rows());
    listed.sort();
    QCOMPARE(listed, QStringList({"a.jpg", "b.jpg"}));
    // Listing with another kind drops the targets, as choosing another folder does.
    QCOMPARE(m_fixture->window().objRows().size(), 0);
    QCOMPARE(itemsOf(ui.cbboxExt).first(), QStringLiteral("jpg"));

    typeInto(ui.cbboxExt, QString());
    m_fixture->dialogs().expectMessage(QStringLiteral("ファイルの種類を指定してください。"));
    pressKey(Qt::Key_Return);
    // An empty kind is refused, and the two files of the former filter stay listed.
    QCOMPARE(m_fixture->window().oldRows().size(), 2);
}

QTEST_MAIN(FormStateTest)
#include "FormState_test.moc"
