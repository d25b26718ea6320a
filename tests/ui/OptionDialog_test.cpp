/*
 * Drives the options dialog inside a full set of program windows and checks three places against
 * each other: the controls, the state in head() and the files in the program folder. For each
 * test, init() makes a new fixture with two source files, and cleanup() checks that the expected
 * dialogs came before throwing it away. Within a test the order matters: settings files are
 * written before start(), which reads them, and dialog answers are queued before the action that
 * asks for them. The dialog's controls can be worked without showing it, which most tests here do.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "storage/ExtraSettingsFile.h"
#include "storage/OptionFile.h"
#include "support/Files.h"
#include "ui/Appearance.h"
#include "ui/FileEntryModel.h"
#include "ui/HelpService.h"
#include "ui/ListView.h"
#include "ui/MainWindowFixture.h"
#include "ui/RadioGroup.h"
#include "ui/TdlgOption.h"
#include "ui/TfrmMain.h"
#include "ui/UiText.h"
#include "ui_TdlgOption.h"
#include "ui_TfrmMain.h"

using namespace zenkaru;
using namespace zenkaru::test;

// The options dialog: its preview, OK, Cancel and the close box, the start-up paths, the program's
// own two options and the buttons that act at once.
class OptionDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init() and cleanup() around every test, and for preview() around every row of
    // its table, so files and options do not carry over.
    void init();
    void cleanup();

    void preview_data();
    void preview();
    void markTakesWhatTheFileKeeps();
    void storedOptionsPlacedAtStartUp();
    void cancelAndTheCloseBox();
    void okSwitchesOffABoxWithoutAPath();
    void okThatCannotSave();
    void startUpPathsThatTheFileCannotHold();
    void startUpFolderThatIsGone();
    void ownOptionsInZenkaruCfg();
    void buttonsThatActAtOnce();
    void optionCommandShowsTheDialogOverTheWindow();

private:
    // The program folder ends with a slash, so the name is joined directly.
    std::string programFile(const char* name) const { return toStdString(m_fixture->programFolder()) + name; }
    OptionSettings storedFile() const;
    // Reaches through the fixture's windows, so it can be called once start() has made them.
    Ui::TdlgOption& dialog() const { return *m_fixture->option().form(); }

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void OptionDialogTest::initTestCase()
{
    // QTEST_MAIN below makes a QApplication, so the cast holds. The look belongs to the
    // application, and setting it once covers all the fixtures.
    ApplyApplicationLook(*static_cast<QApplication*>(QCoreApplication::instance()));
}

void OptionDialogTest::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    // These are the two rows that the source list shows when start-up lists the documents folder;
    // later row counts rest on them.
    makeFiles(m_fixture->documents(), {"a.jpg", "b.jpg"});
}

void OptionDialogTest::cleanup()
{
    // Must come before the reset, since the dialogs are part of the fixture. It catches an
    // expected dialog that was not asked for.
    m_fixture->dialogs().verifyDone();
    m_fixture.reset();
}

OptionSettings OptionDialogTest::storedFile() const
{
    OptionSettings stored;
    // QVERIFY returns without a value, which a function with a result does not allow, so it sits
    // in a lambda. If reading fails, the test is marked failed and the caller gets what the record
    // holds by then.
    [&] { QVERIFY(ReadWriteOptionFile(programFile("Zenkaru.opt"), 0, stored)); }();
    return stored;
}

void OptionDialogTest::preview_data()
{
    QTest::addColumn<QString>("boxes"); // the date boxes that are on: Y M D u(date) h n s U(time)
    QTest::addColumn<int>("yearForm");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("preview");

    // clang-format off
    QTest::newRow("defaults")          << "YMD"      << 0 << "-"  << "yyyymmdd-"  << "20090131-";
    // The mark stands between the date and time parts and stays when either side is missing, as
    // the row above shows. All previews here show one sample moment, 31 January 2009, 10:20:30.
    QTest::newRow("all eight")         << "YMDuhnsU" << 0 << "-"  << "yyyy年mm月dd日-hh時nn分ss秒"
                                                                  << "2009年01月31日-10時20分30秒";
    QTest::newRow("all six, no units") << "YMDhns"   << 0 << "-"  << "yyyymmdd-hhnnss" << "20090131-102030";
    QTest::newRow("西暦 4桁")          << "Y"        << 0 << ""   << "yyyy"       << "2009";
    QTest::newRow("西暦 2桁")          << "Y"        << 1 << ""   << "yy"         << "09";
    // 2009 is year 21 of Heisei, which began in 1989.
    QTest::newRow("和暦 2桁")          << "Y"        << 2 << ""   << "ee"         << "21";
    QTest::newRow("MTSH")              << "Y"        << 3 << ""   << "gee"        << "H21";
    // The pattern is the same as in the row above, so the pattern alone does not decide between H
    // and 平: the chosen year form has to be known too.
    QTest::newRow("漢字1文字")         << "Y"        << 4 << ""   << "gee"        << "平21";
    QTest::newRow("漢字2文字")         << "Y"        << 5 << ""   << "ggee"       << "平成21";
    // The year is off, yet the mark's 平 comes out as H: the replacement works on the finished text
    // and not just on the era part.
    QTest::newRow("MTSH turns 平 in the mark too") << "MD" << 3 << "平" << "mmdd平" << "0131H";
    QTest::newRow("year off: no year, no 年")      << "MDu" << 5 << "-" << "mm月dd日-" << "01月31日-";
    // The unit box adds text to date parts that are on; with none of them on it adds nothing, and
    // the mark leads.
    QTest::newRow("date unit without date parts")  << "uh" << 0 << "_" << "_hh" << "_10";
    QTest::newRow("everything off")    << ""         << 0 << "_"  << "_"          << "_";
    // An empty pattern writes the standard date and time text.
    QTest::newRow("empty pattern")     << ""         << 0 << ""   << ""           << "2009/01/31 10:20:30";
    // clang-format on
}

void OptionDialogTest::preview()
{
    QFETCH(QString, boxes);
    QFETCH(int, yearForm);
    QFETCH(QString, mark);
    QFETCH(QString, pattern);
    QFETCH(QString, preview);

    m_fixture->writeDefaultSettingsFiles();
    m_fixture->start();
    Ui::TdlgOption& ui = dialog();
    // The untouched dialog shows the default pattern, so the steps below start from a known state.
    QCOMPARE(ui.EditPreview->text(), QStringLiteral("20090131-"));

    // As the user would set them: each change runs its control's rule.
    const std::pair<QCheckBox*, QChar> dateBoxes[] = {
        {ui.ckboxYear, u'Y'}, {ui.ckboxMonth, u'M'}, {ui.ckboxDay, u'D'}, {ui.ckboxUnitDate, u'u'},
        {ui.ckboxHour, u'h'}, {ui.ckboxMin, u'n'},   {ui.ckboxSec, u's'}, {ui.ckboxUnitTime, u'U'},
    };
    // Chosen while the year box is still on. Switching the year off disables the group, and a
    // click on a disabled item does nothing.
    ui.rdgpYearFmt->item(yearForm)->click();
    ui.EditMark->setText(mark);
    for (const auto& [box, code] : dateBoxes) {
        // The search is case-sensitive, which keeps u (date unit) apart from U (time unit). A box
        // already in the wanted state sends no signal.
        box->setChecked(boxes.contains(code));
    }
    QCOMPARE(ui.EditPreview->text(), preview);
    // The pattern in head() follows the controls at once, before OK is pressed.
    QCOMPARE(toQString(m_fixture->head().UserDateFormat), pattern);
    QCOMPARE(ui.rdgpYearFmt->isEnabled(), boxes.contains(u'Y'));
    // Confirming writes the same record the controls show.
    // A screen reader's Toggle on another year form makes the pattern again too.
    if (boxes.contains(u'Y')) {
        // Any form other than the tested one will do. Going there and back makes two real changes,
        // whereas toggling the form already chosen would prove nothing.
        const int other = yearForm == 0 ? 1 : 0;
        toggleAccessibly(ui.rdgpYearFmt->item(other));
        QCOMPARE(m_fixture->head().userYearFormat, other);
        toggleAccessibly(ui.rdgpYearFmt->item(yearForm));
        QCOMPARE(ui.EditPreview->text(), preview);
        QCOMPARE(toQString(m_fixture->head().UserDateFormat), pattern);
    }
    ui.OKBtn->click();
    // The year form is stored even in the rows where the year is off and its group disabled.
    QCOMPARE(storedFile().dateFormat.rdgpYearFmt, yearForm);
    QCOMPARE(toQString(storedFile().dateFormat.EditMark), mark);
}

void OptionDialogTest::markTakesWhatTheFileKeeps()
{
    m_fixture->writeDefaultSettingsFiles();
    m_fixture->start();
    Ui::TdlgOption& ui = dialog();
    // Ten bytes of code page 932, as the option file holds it, and only what it can hold.
    const auto type = [&](const QString& text) {
        ui.EditMark->clear();
        for (const QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(ui.EditMark, &key);
        }
    };
    type(QStringLiteral("年月日時分秒"));
    // Each of these characters takes two bytes, so five fill the ten and the sixth is refused.
    QCOMPARE(ui.EditMark->text(), QStringLiteral("年月日時分"));
    type(QStringLiteral("a한b"));
    // The Hangul character has no code in the code page. It is dropped by itself, and the letter
    // after it is still taken.
    QCOMPARE(ui.EditMark->text(), QStringLiteral("ab"));
    // The pattern was made from the text that was kept, not from the keys that were pressed.
    QCOMPARE(m_fixture->head().UserDateFormat, std::string("yyyymmddab"));
}

void OptionDialogTest::storedOptionsPlacedAtStartUp()
{
    OptionSettings options;
    options.ckboxSetNewFolder = true;
    options.editSetNewFolder = toStdString(m_fixture->documents());
    options.ckboxHistory = true;
    // Month and day stay on by default, so with the year off, the hour on and "_" as the mark the
    // pattern has to be mmdd_hh.
    options.dateFormat.ckboxYear = false;
    options.dateFormat.ckboxHour = true;
    options.dateFormat.rdgpYearFmt = 4;
    options.dateFormat.EditMark = std::string(1, '_');
    m_fixture->writeDefaultSettingsFiles();
    // Written after the defaults, which would otherwise replace this record.
    QVERIFY(ReadWriteOptionFile(programFile("Zenkaru.opt"), 1, options));
    // With the history option on, start-up reports on the history file, so the message has to be
    // expected before start().
    m_fixture->dialogs().expectMessageMatching(QStringLiteral("^設定履歴ファイル\r\n"));
    m_fixture->start();

    Ui::TdlgOption& ui = dialog();
    QVERIFY(!ui.ckboxSetFmtFile->isChecked());
    // A path button follows its box: disabled here with the box off, enabled for the new folder
    // below.
    QVERIFY(!ui.spbtnSetFmtFile->isEnabled());
    QVERIFY(ui.ckboxSetNewFolder->isChecked());
    QVERIFY(ui.spbtnSetNewFolder->isEnabled());
    QCOMPARE(ui.editSetNewFolder->text(), m_fixture->documents());
    QVERIFY(ui.ckboxHistory->isChecked());
    QVERIFY(!ui.ckboxYear->isChecked());
    QVERIFY(ui.ckboxHour->isChecked());
    // The stored form is shown although the group is disabled, so it is not lost while the year is
    // off.
    QCOMPARE(ui.rdgpYearFmt->itemIndex(), 4);
    QVERIFY(!ui.rdgpYearFmt->isEnabled());
    QCOMPARE(ui.EditMark->text(), QStringLiteral("_"));
    QCOMPARE(m_fixture->head().UserDateFormat, std::string("mmdd_hh"));
    QCOMPARE(ui.EditPreview->text(), QStringLiteral("0131_10"));
    // The dialog begins on the base page; the next test relies on a later opening keeping the last
    // page instead.
    QCOMPARE(ui.PageControl1->currentWidget(), ui.tsheetBase);
}

void OptionDialogTest::cancelAndTheCloseBox()
{
    m_fixture->writeDefaultSettingsFiles();
    m_fixture->start();
    TdlgOption& window = m_fixture->option();
    Ui::TdlgOption& ui = dialog();
    // A copy, so that it still holds the old values if the program changes its own record.
    const OptionSettings stored = m_fixture->head().options;
    const QByteArray fileBefore = QByteArray::fromStdString(readFile(programFile("Zenkaru.opt")).value_or(""));

    // The same edits for both ways of closing. The box goes on before its button is clicked, since
    // the button is disabled until then, and the folder answer is queued before the click. A
    // failed comparison in here ends the lambda, not the test.
    const auto change = [&] {
        ui.ckboxSetOldFolder->setChecked(true);
        m_fixture->dialogs().expectFolder(QStringLiteral("変換元フォルダの選択"), m_fixture->documents());
        ui.spbtnSetOldFolder->click();
        ui.ckboxSec->setChecked(true);
        ui.ckboxYear->setChecked(false);
        ui.EditMark->setText(QStringLiteral("~"));
        // Leaves the dialog on its second page, so that the reopening below can tell a kept page
        // from the first one.
        ui.PageControl1->setCurrentWidget(ui.tsheetDateFormat);
        QCOMPARE(m_fixture->head().UserDateFormat, std::string("mmdd~ss"));
    };

    // Cancel, here by Esc, puts the stored options back into the controls and the pattern.
    window.show();
    change();
    // Esc rejects a QDialog, which is the same way out as its Cancel button.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
    QVERIFY(!ui.ckboxSetOldFolder->isChecked());
    QVERIFY(!ui.spbtnSetOldFolder->isEnabled());
    QCOMPARE(ui.editSetOldFolder->text(), QString());
    QVERIFY(ui.ckboxYear->isChecked());
    QVERIFY(!ui.ckboxSec->isChecked());
    // Putting the year box back has to run its rule as well, or the group would stay disabled.
    QVERIFY(ui.rdgpYearFmt->isEnabled());
    QCOMPARE(ui.EditMark->text(), QStringLiteral("-"));
    QCOMPARE(m_fixture->head().UserDateFormat, std::string("yyyymmdd-"));
    QCOMPARE(ui.EditPreview->text(), QStringLiteral("20090131-"));

    // The close box keeps what the controls show and the pattern they made; nothing is stored.
    window.show();
    change();
    window.close();
    QVERIFY(!window.isVisible());
    QVERIFY(ui.ckboxSetOldFolder->isChecked());
    QCOMPARE(ui.editSetOldFolder->text(), m_fixture->documents());
    QCOMPARE(m_fixture->head().UserDateFormat, std::string("mmdd~ss"));
    // The pattern and the options are separate parts of head(): after the close box the first has
    // changed and the second has not.
    QCOMPARE(m_fixture->head().options, stored);
    QCOMPARE(QByteArray::fromStdString(readFile(programFile("Zenkaru.opt")).value_or("")), fileBefore);
    // ...and shows it at the next opening, on the page last shown.
    window.show();
    QCOMPARE(ui.PageControl1->currentWidget(), ui.tsheetDateFormat);
    // mmdd~ss for the sample moment: month 01, day 31, second 30.
    QCOMPARE(ui.EditPreview->text(), QStringLiteral("0131~30"));
    ui.CancelBtn->click();
    // Cancel can still undo the edits from the first opening, because the close box left the
    // stored options alone.
    QCOMPARE(m_fixture->head().UserDateFormat, std::string("yyyymmdd-"));
}

void OptionDialogTest::okSwitchesOffABoxWithoutAPath()
{
    m_fixture->writeDefaultSettingsFiles();
    m_fixture->start();
    Ui::TdlgOption& ui = dialog();
    // With the file gone, reading it back below proves that OK wrote it anew.
    QFile::remove(m_fixture->programFolder() + QStringLiteral("Zenkaru.opt"));

    ui.ckboxSetNewFolder->setChecked(true);
    // This option has no path, so it must stay on while the one without its path is switched off.
    ui.ckboxSetWindow->setChecked(true);
    QVERIFY(ui.spbtnSetNewFolder->isEnabled());
    ui.OKBtn->click();

    QVERIFY(!ui.ckboxSetNewFolder->isChecked());
    QVERIFY(!ui.spbtnSetNewFolder->isEnabled());
    const OptionSettings stored = storedFile();
    QVERIFY(!stored.ckboxSetNewFolder);
    // No path was chosen, so the record holds an empty one.
    QCOMPARE(stored.editSetNewFolder, std::string());
    QVERIFY(stored.ckboxSetWindow);
    // The running program and the file must agree after OK, including the box that was switched
    // off.
    QCOMPARE(m_fixture->head().options, stored);
    // The record holds 1 for an option that is on.
    QCOMPARE(readFile(programFile("Zenkaru.opt")).value_or("").at(0x132), '\1');
}

void OptionDialogTest::okThatCannotSave()
{
    m_fixture->writeDefaultSettingsFiles();
    m_fixture->start();
    Ui::TdlgOption& ui = dialog();
    // A folder where the file should be: the write fails for real.
    QFile::remove(m_fixture->programFolder() + QStringLiteral("Zenkaru.opt"));
    // The old file has to go first, as mkdir cannot make a folder under a name already in use.
    QVERIFY(QDir(m_fixture->programFolder()).mkdir(QStringLiteral("Zenkaru.opt")));

    ui.ckboxHistory->setChecked(true);
    m_fixture->dialogs().expectMessage(
        QStringLiteral("エラーが発生しました。\r\nオプション設定データを保存できません。"));
    ui.OKBtn->click();
    // Checked here and not just in cleanup(): the message belongs to the click above.
    m_fixture->dialogs().verifyDone();
    // The new options are in force for this run all the same.
    QVERIFY(m_fixture->head().options.ckboxHistory);
}

void OptionDialogTest::startUpPathsThatTheFileCannotHold()
{
    m_fixture->writeDefaultSettingsFiles();
    m_fixture->start();
    Ui::TdlgOption& ui = dialog();
    // Both boxes go on first, because they enable the path buttons clicked below.
    ui.ckboxSetOldFolder->setChecked(true);
    ui.ckboxSetFmtFile->setChecked(true);

    const QString fits = m_fixture->documents();
    // One byte for the slash and two for each of the 99 characters, against a limit of 100.
    const QString tooLong = QStringLiteral("/") + QString(99, u'あ'); // 199 bytes in code page 932
    // Short enough, but not expressible in the code page, so it meets the second refusal and not
    // the first.
    const QString hangul = QStringLiteral("/사진");
    m_fixture->dialogs()
        .expectFolder(QStringLiteral("変換元フォルダの選択"), fits)
        .expectFolder(QStringLiteral("変換元フォルダの選択"), tooLong, fits)
        .expectMessage(tooLong +
                       QStringLiteral("\r\nパスが長すぎるため設定できません。（Shift_JIS で 100 バイトまで）"))
        .expectFolder(QStringLiteral("変換元フォルダの選択"), hangul)
        .expectMessage(hangul + QStringLiteral("\r\nパスに Shift_JIS で表せない文字があるため設定できません。"))
        .expectFolder(QStringLiteral("変換元フォルダの選択"), QString())
        .expectOpenFile(QStringLiteral("Zenkaru 設定ファイルを開く"), QStringLiteral("/設定/旅行.fmt"));
    // The clicks use up the four folder answers in turn: accepted, too long, not expressible, and
    // cancelled, which is the empty answer. The two refusals show a message as well.
    for (int i = 0; i < 4; ++i) {
        ui.spbtnSetOldFolder->click();
        // A refused or cancelled choice leaves the path chosen before.
        QCOMPARE(ui.editSetOldFolder->text(), fits);
    }
    ui.spbtnSetFmtFile->click();
    // This path is not created anywhere in the test: choosing it just stores the text.
    QCOMPARE(ui.editSetFmtFile->text(), QStringLiteral("/設定/旅行.fmt"));
    ui.OKBtn->click();
    // Read back from the file, so the Japanese path below has been through the file's encoding and
    // come out the same.
    QCOMPARE(toQString(storedFile().editSetOldFolder), fits);
    QCOMPARE(toQString(storedFile().editSetFmtFile), QStringLiteral("/設定/旅行.fmt"));
}

void OptionDialogTest::startUpFolderThatIsGone()
{
    OptionSettings options;
    options.ckboxSetOldFolder = true;
    // The folder is not created, so start-up finds a path it cannot list.
    options.editSetOldFolder = toStdString(m_fixture->documents()) + "/gone";
    options.dateFormat.rdgpYearFmt = 5;
    m_fixture->writeDefaultSettingsFiles();
    QVERIFY(ReadWriteOptionFile(programFile("Zenkaru.opt"), 1, options));
    // The temporary path may hold characters that mean something in a regular expression, hence
    // the escape. With no anchor at the end, text may follow the path.
    m_fixture->dialogs().expectMessageMatching(
        QStringLiteral("^変換元フォルダを読み込めません。\r\n") +
        QRegularExpression::escape(m_fixture->documents() + QStringLiteral("/gone")));
    m_fixture->start();
    m_fixture->dialogs().verifyDone();

    // The other options are all in force.
    QCOMPARE(m_fixture->head().options, options);
    QVERIFY(dialog().ckboxSetOldFolder->isChecked());
    // Year form 5 writes the era in two characters: 平成 and 21, then 0131 and the mark.
    QCOMPARE(dialog().EditPreview->text(), QStringLiteral("平成210131-"));
}

void OptionDialogTest::ownOptionsInZenkaruCfg()
{
    m_fixture->writeDefaultSettingsFiles();
    // Has to be there before start(), which reads it. It says nothing of the safe order, so the
    // first check below shows that this option is on without a line of its own.
    writeFile(programFile("Zenkaru.cfg"), "# kept\nnaturalOrder=1\n");
    m_fixture->start();
    Ui::TdlgOption& ui = dialog();
    QVERIFY(ui.ckboxSafeOrder->isChecked());
    QVERIFY(ui.ckboxNaturalOrder->isChecked());

    ui.ckboxSafeOrder->setChecked(false);
    ui.CancelBtn->click();
    // Cancel covers these two options as well, although they live in another file.
    QVERIFY(ui.ckboxSafeOrder->isChecked());

    ui.ckboxSafeOrder->setChecked(false);
    ui.ckboxNaturalOrder->setChecked(false);
    ui.OKBtn->click();
    QVERIFY(!m_fixture->window().extraSettings().safeOrder);
    QVERIFY(!m_fixture->window().extraSettings().naturalOrder);
    // Never in Zenkaru.opt; Zenkaru.cfg keeps its other lines.
    QCOMPARE(storedFile(), OptionSettings{});
    const std::string cfg = readFile(programFile("Zenkaru.cfg")).value_or("");
    QVERIFY(cfg.find("# kept") != std::string::npos);
    ExtraSettings read;
    std::vector<ExtraSettingsError> errors;
    QVERIFY(!ReadExtraSettingsFile(programFile("Zenkaru.cfg"), read, errors));
    // The option starts as on in the program, so the false found here must come from the line that
    // OK wrote.
    QVERIFY(!read.safeOrder);
    QVERIFY(!read.naturalOrder);

    // The natural order is what the column sort now uses.
    makeFiles(m_fixture->documents(), {"img_10.jpg", "img_2.jpg"});
    ui.ckboxNaturalOrder->setChecked(true);
    ui.OKBtn->click();
    clickButton(m_fixture->window().form()->btnExt);
    clickHeader(*m_fixture->window().form()->lstvOld, 0);
    clickHeader(*m_fixture->window().form()->lstvOld, 0);
    // The order is compared after the second click on the caption. Natural order puts 2 before 10,
    // while a comparison by character would put img_10 first, since 1 sorts before 2.
    QCOMPARE(namesOf(m_fixture->window().oldRows().rows()), QStringList({"a.jpg", "b.jpg", "img_2.jpg", "img_10.jpg"}));
}

void OptionDialogTest::buttonsThatActAtOnce()
{
    m_fixture->writeDefaultSettingsFiles();
    m_fixture->start();
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& main = m_fixture->ui();
    Ui::TdlgOption& ui = dialog();
    // Taken before the first button is pressed, so that the last check covers all three.
    const QByteArray fileBefore = QByteArray::fromStdString(readFile(programFile("Zenkaru.opt")).value_or(""));

    // 初期値 (conversion settings): the built-in defaults, without asking.
    main.cbboxFName->setEditText(QStringLiteral("旅行_"));
    main.ckboxDelete->setChecked(true);
    ui.btnInitFormat->click();
    QCOMPARE(window.settingsFromControls(), ConversionSettings{});

    // 履歴クリア: every list emptied, the fixed items back, the folders listed again.
    main.cbboxFName->addItems({QStringLiteral("x"), QStringLiteral("y")});
    main.cbboxFName->setEditText(QStringLiteral("旅行_"));
    main.cbboxExt->addItem(QStringLiteral("jpg"));
    main.cbboxExt->setEditText(QStringLiteral("jpg"));
    main.cbboxSubMark->addItem(QStringLiteral("_"));
    main.cbboxSubMark->setEditText(QStringLiteral("_"));
    main.cbboxOldFolder->addItem(QStringLiteral("/tmp"));
    // The row is selected first because the command works on the selection. It moves one file to
    // the conversion list, so the emptying of that list can be seen.
    selectRows(*main.lstvOld, {0});
    triggerAction(window, "AddList");
    ui.btnClearHistory->click();
    QCOMPARE(main.cbboxFName->count(), 0);
    // The name and folder boxes lose their lists but keep the text being edited, whereas the
    // extension and mark boxes go back to their first fixed item.
    QCOMPARE(main.cbboxFName->currentText(), QStringLiteral("旅行_"));
    QCOMPARE(main.cbboxOldFolder->count(), 0);
    QCOMPARE(main.cbboxOldFolder->currentText(), m_fixture->documents());
    QCOMPARE(main.cbboxExt->count(), 2);
    QCOMPARE(main.cbboxExt->itemText(1), QStringLiteral("FileFolder"));
    QCOMPARE(main.cbboxExt->currentText(), QStringLiteral("*"));
    QCOMPARE(main.cbboxSubMark->count(), 1);
    QCOMPARE(main.cbboxSubMark->currentText(), QStringLiteral("-"));
    QCOMPARE(window.objRows().size(), 0);
    // Both files are back, including the one that had been moved to the other list.
    QCOMPARE(window.oldRows().size(), 2);

    // 初期値 (window layout): a maximised window made normal, 764 × 710, in the middle of the screen.
    window.showMaximized();
    // The window system may change the state later than the call, so the check repeats until it
    // holds or time runs out.
    QTRY_VERIFY(window.isMaximized());
    ui.btnInitWindow->click();
    QTRY_VERIFY(!window.isMaximized());
    QCOMPARE(window.size(), QSize(764, 710));
    QCOMPARE(main.lstvOld->width(), 300);
    QCOMPARE(main.lstvNew->width(), 200);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // Based on geometry(), which leaves out the frame. On a screen of 1920 × 1080 the corner is
    // (578, 185).
    QCOMPARE(window.geometry().topLeft(), QPoint((screen.width() - 764) / 2, (screen.height() - 710) / 2));

    // None of them touches the option file.
    QCOMPARE(QByteArray::fromStdString(readFile(programFile("Zenkaru.opt")).value_or("")), fileBefore);
}

void OptionDialogTest::optionCommandShowsTheDialogOverTheWindow()
{
    m_fixture->writeDefaultSettingsFiles();
    m_fixture->start();
    TfrmMain& window = m_fixture->window();
    // Moved away from where it opened, so that a dialog centred on the screen is unlikely to pass
    // for one centred on the window.
    window.move(40, 30);
    // The checks run in a callback while the dialog is up, so they are queued before the command
    // is triggered. The captured references stay valid, as the callback is used before this test
    // returns.
    m_fixture->dialogs().expectWindow(QStringLiteral("Zenkaru オプション"), [&](QDialog& shown) {
        QCOMPARE(&shown, static_cast<QDialog*>(&m_fixture->option()));
        const QRect main = window.frameGeometry();
        // A window at 40 that is 800 wide and a dialog 500 wide give 40 + 400 - 250 = 190. Each
        // half is rounded by itself, so odd sizes must be halved the same way here as in the
        // program. pos() includes the frame, hence frameGeometry().
        QCOMPARE(shown.pos(), QPoint(main.left() + main.width() / 2 - shown.frameGeometry().width() / 2,
                                     main.top() + main.height() / 2 - shown.frameGeometry().height() / 2));
        // Its help button opens the options page, as a window of the dialog.
        dialog().HelpBtn->click();
        HelpWindow* help = m_fixture->help().window();
        QVERIFY(help != nullptr);
        QCOMPARE(help->currentPage(), QUrl(QStringLiteral("qrc:/help/options.html")));
        // A modal dialog blocks the other windows but not its own children, so help stays usable
        // only with the dialog as its parent.
        QCOMPARE(help->parentWidget(), &shown);
        // Closes the dialog from within the callback, so that the command which opened it can
        // finish.
        dialog().OKBtn->click();
    });
    window.form()->Option->trigger();
    m_fixture->dialogs().verifyDone();
}

QTEST_MAIN(OptionDialogTest)
#include "OptionDialog_test.moc"
