/*
 * Runs the main window against settings files that the tests write to disk, and checks what
 * start-up, loading, saving and closing do with them. A new MainWindowFixture is made before each
 * test function; a test writes its files and scripts its answers before it starts the window,
 * since start-up already reads the files and may ask questions. Results are taken from the
 * controls, from the window title, which carries the path in use, and from files read back. The
 * ReadWrite functions take 1 to write and 0 to read. cleanup() fails a test that left scripted
 * answers unused.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "engine/SettingsFields.h"
#include "storage/FormatFile.h"
#include "storage/HistoryFile.h"
#include "storage/OptionFile.h"
#include "storage/WindowFile.h"
#include "ui/MainWindowFixture.h"
#include "ui/Appearance.h"
#include "ui/FileEntryModel.h"
#include "ui/ListView.h"
#include "ui/NewNameModel.h"
#include "ui/RadioGroup.h"
#include "ui/TfrmMain.h"
#include "ui/UiText.h"
#include "ui_TfrmMain.h"

using namespace zenkaru;
using namespace zenkaru::test;

// Start-up and shutdown with the program's own files, and the conversion settings files.
class SettingsFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartWithoutFiles();
    void startUpFileMissingFallsBackToDefault();
    void startUpFoldersFromOptions();
    void layoutAndHistorySavedAtClose();
    void saveAsAppendsTheExtension_data();
    void saveAsAppendsTheExtension();
    void loadWithAnotherFilter();
    void everyFieldPlacedAndReadBack();
    void loadThatFails();
    void loadedDateThatDoesNotExist();
    void saveAfterInitialValues();

private:
    // The name is appended without a separator, so programFolder() has to end in one; documents()
    // does not, and paths under it are joined with a slash.
    std::string programFile(const char* name) const { return toStdString(m_fixture->programFolder()) + name; }
    void startQuietly();

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void SettingsFilesTest::initTestCase()
{
    ApplyApplicationLook(*static_cast<QApplication*>(QCoreApplication::instance()));
}

void SettingsFilesTest::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    makeFiles(m_fixture->documents(), {"a.jpg", "b.jpg", "c.txt"});
}

void SettingsFilesTest::cleanup()
{
    m_fixture->dialogs().verifyDone();
    m_fixture.reset();
}

void SettingsFilesTest::startQuietly()
{
    m_fixture->writeDefaultSettingsFiles();
    m_fixture->start();
}

void SettingsFilesTest::firstStartWithoutFiles()
{
    const QString folder = m_fixture->programFolder();
    // The order of the expectations is part of the test: the option file is looked for first, then
    // the format file, and a question out of turn fails.
    m_fixture->dialogs()
        .expectMessage(QStringLiteral("オプション設定ファイル\r\n") + folder +
                       QStringLiteral("Zenkaru.opt がありません。\r\n初期値で設定します。"))
        .expectMessage(QStringLiteral("デフォルト変換設定ファイル \r\n") + folder +
                       QStringLiteral("Zenkaru.fmt がありません。\r\n初期値で設定します。"));
    m_fixture->start();
    // Checked here and not just in cleanup(), so both messages must have come during start()
    // rather than at the close below.
    m_fixture->dialogs().verifyDone();

    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    QCOMPARE(window.windowTitle(), QStringLiteral("Zenkaru - 初期値"));
    QCOMPARE(window.settingsFromControls(), ConversionSettings{});
    QCOMPARE(ui.cbboxOldFolder->currentText(), m_fixture->documents());
    QCOMPARE(ui.cbboxNewFolder->currentText(), m_fixture->documents());
    QCOMPARE(window.oldRows().size(), 3);
    QCOMPARE(window.width(), 764);
    QCOMPARE(window.height(), 710);
    QCOMPARE(ui.lstvOld->width(), 300);
    QCOMPARE(ui.lstvNew->width(), 200);
    QCOMPARE(window.statusPanel(0).text(), QStringLiteral("オブジェクト数 3"));
    QCOMPARE(ui.PageControl1->currentIndex(), 0);

    // Closing with both options off writes nothing.
    window.close();
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
}

void SettingsFilesTest::startUpFileMissingFallsBackToDefault()
{
    // The option file names a start-up file that does not exist, while Zenkaru.fmt exists and
    // holds mode 3. That mode and the path in the title then tell the fallback file from the
    // built-in initial values.
    OptionSettings options;
    options.ckboxSetFmtFile = true;
    options.editSetFmtFile = "/no/such/start.fmt";
    QVERIFY(ReadWriteOptionFile(programFile("Zenkaru.opt"), 1, options));
    ConversionSettings settings;
    settings.rdgpMode = 3;
    settings.cbboxOldStr = "IMG";
    QVERIFY(ReadWriteFormatFile(programFile("Zenkaru.fmt"), 1, settings));

    m_fixture->dialogs().expectMessage(
        QStringLiteral("ユーザ変換設定ファイル\r\n/no/such/start.fmt がありません。\r\n") + m_fixture->programFolder() +
        QStringLiteral("Zenkaru.fmtで設定します。"));
    m_fixture->start();
    Ui::TfrmMain& ui = m_fixture->ui();
    QCOMPARE(m_fixture->window().windowTitle(),
             QStringLiteral("Zenkaru - ") + m_fixture->programFolder() + QStringLiteral("Zenkaru.fmt"));
    QCOMPARE(ui.rdgpMode->itemIndex(), 3);
    // The controls fit the loaded mode.
    QVERIFY(ui.cbboxOldStr->isEnabled());
    QVERIFY(!ui.cbboxFName->isEnabled());
}

void SettingsFilesTest::startUpFoldersFromOptions()
{
    makeFolder(m_fixture->documents(), QStringLiteral("dest"));
    OptionSettings options;
    // The option is set for the new folder alone, so the two boxes must differ after the start:
    // the old one shows documents(), the new one documents() plus /dest.
    options.ckboxSetNewFolder = true;
    options.editSetNewFolder = toStdString(m_fixture->documents()) + "/dest";
    QVERIFY(ReadWriteOptionFile(programFile("Zenkaru.opt"), 1, options));
    ConversionSettings settings;
    QVERIFY(ReadWriteFormatFile(programFile("Zenkaru.fmt"), 1, settings));
    m_fixture->start();
    Ui::TfrmMain& ui = m_fixture->ui();
    QCOMPARE(ui.cbboxOldFolder->currentText(), m_fixture->documents());
    QCOMPARE(ui.cbboxNewFolder->currentText(), m_fixture->documents() + QStringLiteral("/dest"));
}

void SettingsFilesTest::layoutAndHistorySavedAtClose()
{
    OptionSettings options;
    // With these two options on, start-up also looks for Zenkaru.dat and Zenkaru.his. Neither
    // exists yet, hence two messages, in that order.
    options.ckboxSetWindow = true;
    options.ckboxHistory = true;
    QVERIFY(ReadWriteOptionFile(programFile("Zenkaru.opt"), 1, options));
    ConversionSettings settings;
    QVERIFY(ReadWriteFormatFile(programFile("Zenkaru.fmt"), 1, settings));
    const QString folder = m_fixture->programFolder();
    m_fixture->dialogs()
        .expectMessage(QStringLiteral("システム設定ファイル\r\n") + folder +
                       QStringLiteral("Zenkaru.dat がありません。\r\n初期値で設定します。"))
        .expectMessage(QStringLiteral("設定履歴ファイル\r\n") + folder +
                       QStringLiteral("Zenkaru.his がありません。\r\n初期値で設定します。"));
    m_fixture->start();
    m_fixture->dialogs().verifyDone();
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    // The window moved and resized: its place is the client area, saved and brought back as it is,
    // whatever frame the desktop draws around it.
    window.setGeometry(40, 60, 900, 650);
    // A precondition of the test: on a platform that draws no frame the two rectangles would be
    // equal, and saving the frame's place instead of the client area's would go unnoticed.
    QVERIFY(window.frameGeometry() != window.geometry());
    // Added as a list item and not as typed text, so the history has to be collected from the
    // items of the box at close.
    ui.cbboxFName->addItem(QStringLiteral("trip_"));
    window.close();

    InputHistory history;
    QVERIFY(ReadWriteHistoryFile(programFile("Zenkaru.his"), 0, history));
    QCOMPARE(history.cbboxFName.items, std::vector<std::string>({"trip_"}));
    QCOMPARE(history.cbboxOldFolder.items, std::vector<std::string>({toStdString(m_fixture->documents())}));
    WindowLayout layout;
    QVERIFY(ReadWriteWindowFile(programFile("Zenkaru.dat"), 0, layout, true, 800, 600));
    QCOMPARE(QRect(layout.Left, layout.Top, layout.Width, layout.Height), QRect(40, 60, 900, 650));
    QCOMPARE(layout.lstvOldWidth, ui.lstvOld->width());

    // The next start brings them back.
    m_fixture->restart();
    // No message is scripted for this start, because the close above wrote the files that were
    // missing; a question here would fail the test.
    QCOMPARE(m_fixture->window().geometry(), QRect(40, 60, 900, 650));
    QCOMPARE(m_fixture->ui().cbboxFName->count(), 1);
    QCOMPARE(m_fixture->ui().cbboxFName->itemText(0), QStringLiteral("trip_"));
    QCOMPARE(m_fixture->ui().cbboxFName->currentText(), QString());
}

void SettingsFilesTest::saveAsAppendsTheExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "abc"
                                  << "abc.fmtで保存します。"
                                  << "abc.fmt";
    // The ending is compared with case: abc.FMT does not count as having .fmt, so it becomes
    // abc.FMT.fmt, with a message.
    QTest::newRow("other case") << "abc.FMT"
                                << "abc.FMT.fmtで保存します。"
                                << "abc.FMT.fmt";
    QTest::newRow("with .fmt") << "abc.fmt" << QString() << "abc.fmt";
}

void SettingsFilesTest::saveAsAppendsTheExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, written);
    startQuietly();
    const QString folder = m_fixture->documents();
    m_fixture->ui().cbboxFName->setEditText(QStringLiteral("saved"));
    m_fixture->dialogs().expectSaveFile(QStringLiteral("Zenkaru 設定ファイルの保存"),
                                        folder + QLatin1Char('/') + typed);
    // Without this expectation a message that comes up fails the test, so the row with .fmt also
    // proves that no notice is shown.
    if (!message.isEmpty()) {
        m_fixture->dialogs().expectMessage(message);
    }
    m_fixture->ui().DataSaveAs->trigger();
    const QString path = folder + QLatin1Char('/') + written;
    QVERIFY(QFile::exists(path));
    QCOMPARE(m_fixture->window().windowTitle(), QStringLiteral("Zenkaru - ") + path);
    ConversionSettings saved;
    QVERIFY(ReadWriteFormatFile(toStdString(path), 0, saved));
    QCOMPARE(saved.cbboxFName, std::string("saved"));

    // Cancelling changes nothing.
    m_fixture->dialogs().expectSaveFile(QStringLiteral("Zenkaru 設定ファイルの保存"), QString());
    m_fixture->ui().DataSaveAs->trigger();
    QCOMPARE(m_fixture->window().windowTitle(), QStringLiteral("Zenkaru - ") + path);
}

void SettingsFilesTest::loadWithAnotherFilter()
{
    startQuietly();
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    const std::string same = toStdString(m_fixture->documents()) + "/same.fmt";
    const std::string other = toStdString(m_fixture->documents()) + "/other.fmt";
    // One record serves both files: other.fmt inherits the x of same.fmt and adds the jpg filter
    // and a creation year.
    ConversionSettings settings;
    settings.cbboxFName = "x";
    QVERIFY(ReadWriteFormatFile(same, 1, settings));
    settings.cbboxExt = "jpg";
    settings.ckboxCTime = true;
    settings.editCYear = 2020;
    QVERIFY(ReadWriteFormatFile(other, 1, settings));

    triggerAction(window, "AddListAll");
    m_fixture->dialogs().expectOpenFile(QStringLiteral("Zenkaru 設定ファイルを開く"), toQString(same));
    ui.DataLoad->trigger();
    // The filter of same.fmt is the one already in force, so the folder is not listed again: the
    // three targets stay and take new names beginning with x000.
    QCOMPARE(window.objRows().size(), 3);
    QCOMPARE(window.newRows().rows().front().Name.substr(0, 4), std::string("x000"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Zenkaru - ") + toQString(same));

    m_fixture->dialogs().expectOpenFile(QStringLiteral("Zenkaru 設定ファイルを開く"), toQString(other));
    ui.DataLoad->trigger();
    // A different filter lists the folder anew, which empties the target list; of a.jpg, b.jpg and
    // c.txt two pass.
    QCOMPARE(window.objRows().size(), 0);
    QCOMPARE(window.oldRows().size(), 2);
    QVERIFY(ui.editCYear->isEnabled());
    QCOMPARE(m_fixture->head().NewCreationTime, *EncodeDateTime(2020, 1, 1));
}

void SettingsFilesTest::everyFieldPlacedAndReadBack()
{
    // Each field of the settings table in turn at a value other than its default (the top of its
    // range, or a text), loaded from a file into the controls and read back from them.
    startQuietly();
    const std::string path = toStdString(m_fixture->documents()) + "/field.fmt";
    // The record starts from the defaults in each round and differs in one field, so a failure
    // points at that field. The window stays the same throughout: a load must also put the
    // previous round's field back to its default for the comparison of whole records below to
    // hold.
    for (const SettingsField& field : SettingsFields()) {
        if (field.extraFlag != nullptr) {
            continue; // ours, kept in Zenkaru.cfg rather than in the record
        }
        ConversionSettings record;
        // field.text, field.number and field.flag are pointers to members; the dot binds tighter
        // than .*, so record.*field.text reads record.*(field.text). A kind added later needs a
        // case in both switches, or its field would be left at the default and prove nothing.
        switch (field.kind) {
        case SettingsFieldKind::Text:
            record.*field.text = "x1";
            break;
        case SettingsFieldKind::NumberText:
            record.*field.text = std::to_string(field.maxValue);
            break;
        case SettingsFieldKind::Number:
        case SettingsFieldKind::Item:
            record.*field.number = field.maxValue;
            break;
        case SettingsFieldKind::Flag:
            record.*field.flag = true;
            break;
        }
        QVERIFY(ReadWriteFormatFile(path, 1, record));
        m_fixture->dialogs().expectOpenFile(QStringLiteral("Zenkaru 設定ファイルを開く"), toQString(path));
        triggerAction(m_fixture->window(), "DataLoad");
        const ConversionSettings back = m_fixture->window().settingsFromControls();
        switch (field.kind) {
        case SettingsFieldKind::Text:
        case SettingsFieldKind::NumberText:
            QCOMPARE(back.*field.text, record.*field.text);
            break;
        case SettingsFieldKind::Number:
        case SettingsFieldKind::Item:
            QCOMPARE(back.*field.number, record.*field.number);
            break;
        case SettingsFieldKind::Flag:
            QVERIFY2(back.*field.flag, field.name);
            break;
        }
        // And the whole record is the one saved, but where a rule rightly changed the time fields.
        if (field.click == nullptr) {
            QVERIFY2(back == record, field.name);
        }
    }
}

void SettingsFilesTest::loadThatFails()
{
    startQuietly();
    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    const QString caption = window.windowTitle();
    ui.cbboxFName->setEditText(QStringLiteral("before"));
    const QString shortFile = m_fixture->documents() + QStringLiteral("/short.fmt");
    // 100 bytes are too few for a whole record, so the file exists but reading it fails.
    makeFiles(m_fixture->documents(), {"short.fmt"}, 100);
    m_fixture->dialogs()
        .expectOpenFile(QStringLiteral("Zenkaru 設定ファイルを開く"), shortFile)
        .expectMessage(QStringLiteral("エラーが発生しました。\r\n変換設定データを読み込めません。"));
    ui.DataLoad->trigger();
    // A failed load keeps the title of the file loaded before, yet the controls are set again: the
    // typed text is gone.
    QCOMPARE(window.windowTitle(), caption);
    QVERIFY(ui.cbboxFName->currentText() != QStringLiteral("before"));
}

void SettingsFilesTest::loadedDateThatDoesNotExist()
{
    startQuietly();
    Ui::TfrmMain& ui = m_fixture->ui();
    // 31 February, which the spin buttons allow: the fields show it, the applied time keeps its value.
    ConversionSettings settings;
    // Year and time of day stay at their defaults, which is where 2009 and 0:0:0 in the expected
    // message come from. The modification year is set too, to show that one bad date does not hold
    // up the other.
    settings.editCMonth = 2;
    settings.editCDay = 31;
    settings.editUYear = 2011;
    const std::string path = toStdString(m_fixture->documents()) + "/feb.fmt";
    QVERIFY(ReadWriteFormatFile(path, 1, settings));
    m_fixture->dialogs()
        .expectOpenFile(QStringLiteral("Zenkaru 設定ファイルを開く"), toQString(path))
        .expectMessage(QStringLiteral("作成日時の設定が正しい日時ではありません。\r\n2009/2/31 0:0:0"));
    ui.DataLoad->trigger();
    QCOMPARE(ui.editCDay->text(), QStringLiteral("31"));
    QCOMPARE(m_fixture->head().NewCreationTime, *EncodeDateTime(2009, 1, 1));
    QCOMPARE(m_fixture->head().NewModificationTime, *EncodeDateTime(2011, 1, 1));
    QCOMPARE(m_fixture->window().windowTitle(), QStringLiteral("Zenkaru - ") + toQString(path));
}

void SettingsFilesTest::saveAfterInitialValues()
{
    m_fixture->dialogs()
        .expectMessageMatching(QStringLiteral("^オプション設定ファイル"))
        .expectMessageMatching(QStringLiteral("^デフォルト変換設定ファイル"));
    m_fixture->start();
    const QString path = m_fixture->programFolder() + QStringLiteral("Zenkaru.fmt");
    // The window runs on initial values and has no file yet, so the save first tells where it will
    // write, then that it has written.
    m_fixture->dialogs()
        .expectMessage(path + QStringLiteral(" で保存します。"))
        .expectMessage(QStringLiteral("変換設定データを保存しました。"));
    m_fixture->ui().DataSave->trigger();
    QVERIFY(QFile::exists(path));
    QCOMPARE(m_fixture->window().windowTitle(), QStringLiteral("Zenkaru - ") + path);
}

// QTEST_MAIN supplies main(). The .moc file has to be included because the Q_OBJECT class is
// defined in a .cpp file, and its slots would otherwise have no meta-object code.
QTEST_MAIN(SettingsFilesTest)
#include "SettingsFiles_test.moc"
