/*
 * Drives the main window's source and destination folder boxes by picking, typing, the chooser and
 * drag and drop, and checks the histories, the texts and the file lists that follow. Before a test
 * runs, init() builds a new fixture with small known folders and starts the window; cleanup() asks
 * the dialogs whether the expected ones came, then drops the fixture. An expected message or
 * chooser answer must be registered before the action that raises it. Several tests fill the
 * target list first and use it as a probe: a new source empties it, while a refused folder or a
 * new destination leaves it alone.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "ui/MainWindowFixture.h"
#include "ui/Appearance.h"
#include "ui/FileEntryModel.h"
#include "ui/ListView.h"
#include "ui/TfrmMain.h"
#include "ui_TfrmMain.h"

using namespace zenkaru;
using namespace zenkaru::test;

class FolderChoiceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void historyMergesIgnoringCase();
    void pickingKeepsTheHistoryOrder();
    void destinationFollowsUnlessFixed();
    void enterMessages_data();
    void enterMessages();
    void folderDialog();
    void drops_data();
    void drops();
    void dropEventsReachTheWindow();
    void vanishedFolderIsSaid();

private:
    // Only joins text, so it also serves for paths that do not exist. It reads m_fixture and
    // therefore works only between init() and cleanup(), not in the _data functions.
    QString folder(const QString& name) const { return m_fixture->documents() + QLatin1Char('/') + name; }

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void FolderChoiceTest::initTestCase()
{
    ApplyApplicationLook(*static_cast<QApplication*>(QCoreApplication::instance()));
}

void FolderChoiceTest::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    m_fixture->writeDefaultSettingsFiles();
    // The one file in a folder carries the folder's name, so a listing shows which folder was
    // read.
    for (const char* name : {"Photos", "A", "B", "C"}) {
        makeFolder(m_fixture->documents(), QLatin1String(name));
        makeFiles(folder(QLatin1String(name)), {QStringLiteral("in-%1.txt").arg(QLatin1String(name))});
    }
    // One file directly in the documents folder: AddListAll after start-up then gives exactly one
    // target row.
    makeFiles(m_fixture->documents(), {"top.txt"});
    // Started last, because start-up already lists the documents folder and reads the settings
    // files.
    m_fixture->start();
}

void FolderChoiceTest::cleanup()
{
    m_fixture->dialogs().verifyDone();
    m_fixture.reset();
}

void FolderChoiceTest::historyMergesIgnoringCase()
{
    Ui::TfrmMain& ui = m_fixture->ui();
    // Start-up put the documents folder at the top of both histories.
    QCOMPARE(itemsOf(ui.cbboxOldFolder), QStringList({m_fixture->documents()}));
    QCOMPARE(itemsOf(ui.cbboxNewFolder), QStringList({m_fixture->documents()}));

    m_fixture->chooseSourceFolder(folder("Photos"));
    m_fixture->chooseSourceFolder(folder("A"));
    // The whole path is in upper case here. The history stood at A, Photos, documents; the entry
    // that differs only in case moves to the top and keeps its first spelling, and the box shows
    // that spelling too.
    m_fixture->chooseSourceFolder(folder("photos").toUpper());
    QCOMPARE(itemsOf(ui.cbboxOldFolder), QStringList({folder("Photos"), folder("A"), m_fixture->documents()}));
    QCOMPARE(ui.cbboxOldFolder->currentText(), folder("Photos"));
}

void FolderChoiceTest::pickingKeepsTheHistoryOrder()
{
    Ui::TfrmMain& ui = m_fixture->ui();
    TfrmMain& window = m_fixture->window();
    // The latest choice goes on top, so choosing C, B, A leaves A, B, C, documents, with C at
    // index 2.
    for (const char* name : {"C", "B", "A"}) {
        m_fixture->chooseSourceFolder(folder(QLatin1String(name)));
    }
    triggerAction(window, "AddListAll");
    ui.cbboxOldFolder->setCurrentIndex(2);
    // Qt sends activated() only for a choice made by the user, so after setCurrentIndex() it has
    // to be emitted by hand before the window lists the folder.
    emit ui.cbboxOldFolder->activated(2);
    QCOMPARE(ui.cbboxOldFolder->currentText(), folder("C"));
    QCOMPARE(namesOf(window.oldRows().rows()), QStringList({"in-C.txt"}));
    QCOMPARE(window.objRows().size(), 0);
    QCOMPARE(itemsOf(ui.cbboxOldFolder).indexOf(folder("C")), 2);

    focusOn(ui.cbboxOldFolder);
    // Enter on the same text does promote the entry: C goes from index 2 to 0, and the size stays
    // 4 because it is moved, not added twice.
    pressKey(Qt::Key_Return);
    QCOMPARE(itemsOf(ui.cbboxOldFolder).indexOf(folder("C")), 0);
    QCOMPARE(itemsOf(ui.cbboxOldFolder).size(), 4);
}

void FolderChoiceTest::destinationFollowsUnlessFixed()
{
    Ui::TfrmMain& ui = m_fixture->ui();
    typeInto(ui.cbboxOldFolder, folder("A"));
    pressKey(Qt::Key_Return);
    // While ckboxFolder is off, a new source is copied to the destination box and to the top of
    // its history.
    QCOMPARE(ui.cbboxNewFolder->currentText(), folder("A"));
    QCOMPARE(itemsOf(ui.cbboxNewFolder).first(), folder("A"));

    // Picking a destination from its history changes only its text.
    ui.cbboxNewFolder->setCurrentIndex(1);
    // Index 1 is the documents folder, pushed down when A came in on top.
    emit ui.cbboxNewFolder->activated(1);
    QCOMPARE(ui.cbboxNewFolder->currentText(), m_fixture->documents());
    QCOMPARE(itemsOf(ui.cbboxNewFolder), QStringList({folder("A"), m_fixture->documents()}));

    // With the box checked, the source goes to B and is listed, but the destination keeps both its
    // text and its history.
    ui.ckboxFolder->setChecked(true);
    typeInto(ui.cbboxOldFolder, folder("B"));
    pressKey(Qt::Key_Return);
    QCOMPARE(ui.cbboxNewFolder->currentText(), m_fixture->documents());
    QCOMPARE(itemsOf(ui.cbboxNewFolder), QStringList({folder("A"), m_fixture->documents()}));
    QCOMPARE(namesOf(m_fixture->window().oldRows().rows()), QStringList({"in-B.txt"}));
}

void FolderChoiceTest::enterMessages_data()
{
    QTest::addColumn<bool>("source");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty source") << true << QString() << "変換元フォルダを指定してください。";
    QTest::newRow("missing source") << true << "/no/such/folder"
                                    << "指定されたフォルダがありません。";
    // FILE is a mark that enterMessages() replaces by a real path. This function runs before
    // init(), when there is no fixture to ask for one.
    QTest::newRow("file as source") << true << "FILE"
                                    << "指定されたフォルダがありません。";
    QTest::newRow("empty destination") << false << QString() << "変換先フォルダを指定してください。";
    QTest::newRow("missing destination") << false << "/no/such/folder"
                                         << "指定されたフォルダがありません。";
}

void FolderChoiceTest::enterMessages()
{
    QFETCH(bool, source);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Ui::TfrmMain& ui = m_fixture->ui();
    TfrmMain& window = m_fixture->window();
    if (text == QStringLiteral("FILE")) {
        text = folder("A") + QStringLiteral("/in-A.txt");
    }
    // Puts one row in the target list, so that the checks below can tell a refused folder from an
    // accepted one.
    triggerAction(window, "AddListAll");
    QComboBox* box = source ? ui.cbboxOldFolder : ui.cbboxNewFolder;
    const QStringList before = itemsOf(box);
    typeInto(box, text);
    // Has to precede the key press, since the message comes up while Enter is handled.
    m_fixture->dialogs().expectMessage(message);
    pressKey(Qt::Key_Return);
    QCOMPARE(itemsOf(box), before);
    QCOMPARE(window.objRows().size(), 1);

    // The same box with a real folder goes through.
    typeInto(box, folder("B"));
    pressKey(Qt::Key_Return);
    QCOMPARE(itemsOf(box).first(), folder("B"));
    // A new source empties the target list; a new destination keeps its one row.
    QCOMPARE(window.objRows().size(), source ? 0 : 1);
}

void FolderChoiceTest::folderDialog()
{
    Ui::TfrmMain& ui = m_fixture->ui();
    TfrmMain& window = m_fixture->window();
    // The chooser opens at the folder the box holds; Cancel changes nothing.
    m_fixture->dialogs().expectFolder(QStringLiteral("変換元フォルダの選択"), QString(), m_fixture->documents());
    ui.OpenOldFolder->trigger();
    QCOMPARE(ui.cbboxOldFolder->currentText(), m_fixture->documents());

    // A chosen folder has the same effect as a typed one: the destination follows and the folder
    // is listed.
    m_fixture->dialogs().expectFolder(QStringLiteral("変換元フォルダの選択"), folder("A"));
    ui.OpenOldFolder->trigger();
    QCOMPARE(ui.cbboxOldFolder->currentText(), folder("A"));
    QCOMPARE(ui.cbboxNewFolder->currentText(), folder("A"));
    QCOMPARE(namesOf(window.oldRows().rows()), QStringList({"in-A.txt"}));

    triggerAction(window, "AddListAll");
    // The last argument is the folder the chooser must open at. It is A, because the destination
    // box followed the source above.
    m_fixture->dialogs().expectFolder(QStringLiteral("変換先フォルダの選択"), folder("B"), folder("A"));
    ui.OpenNewFolder->trigger();
    QCOMPARE(ui.cbboxNewFolder->currentText(), folder("B"));
    QCOMPARE(window.objRows().size(), 1);
}

void FolderChoiceTest::drops_data()
{
    // Names are relative to the documents folder and become full paths in drops(). The messages
    // stand in the order in which they must appear.
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("two folders") << QStringList{"A", "B"} << QStringList{"ドロップするフォルダは１つにしてください。"}
                                 << false;
    // A dropped file is a selection to rename now: DesktopListing_test.
    QTest::newRow("hidden folder") << QStringList{".hidden"}
                                   << QStringList{"18", ".hidden\r\nフォルダをドロップしてください。"} << false;
    QTest::newRow("nothing there") << QStringList{"gone"}
                                   << QStringList{"-1", "gone\r\nフォルダをドロップしてください。"} << false;
    QTest::newRow("folder") << QStringList{"A"} << QStringList{} << true;
    QTest::newRow("read-only folder") << QStringList{"readonly"} << QStringList{} << true;
}

void FolderChoiceTest::drops()
{
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, messages);
    QFETCH(bool, accepted);
    makeFolder(m_fixture->documents(), QStringLiteral(".hidden"));
    makeFolder(m_fixture->documents(), QStringLiteral("readonly"));
    // Without write permission the folder can still be listed, and the drop is expected to be
    // accepted.
    QFile::setPermissions(folder("readonly"), QFile::ReadOwner | QFile::ExeOwner);
    Ui::TfrmMain& ui = m_fixture->ui();
    TfrmMain& window = m_fixture->window();
    triggerAction(window, "AddListAll");
    QStringList paths;
    for (const QString& name : dropped) {
        paths.append(folder(name));
    }
    for (QString message : messages) {
        // Puts the full path where the row has the bare name: ".hidden" becomes the documents path
        // plus "/.hidden". A message without the name stays as it is.
        message.replace(dropped.value(0), folder(dropped.value(0)));
        m_fixture->dialogs().expectMessage(message);
    }
    dropPaths(&window, paths);
    QCOMPARE(ui.cbboxOldFolder->currentText(), accepted ? paths.front() : m_fixture->documents());
    QCOMPARE(window.objRows().size(), accepted ? 0 : 1);
    QFile::setPermissions(folder("readonly"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void FolderChoiceTest::dropEventsReachTheWindow()
{
    // A folder dragged from a file manager onto a text box goes to the window, not into the text.
    Ui::TfrmMain& ui = m_fixture->ui();
    const auto dropOn = [](QWidget* target, const QString& path) {
        QMimeData data;
        // The data lives on the stack, which is enough because sendEvent() returns only after the
        // event was handled.
        data.setUrls({QUrl::fromLocalFile(path)});
        data.setText(path);
        // The application hands a drop to the widget that took the drag's entry.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // QVERIFY returns from the lambda only: after a refused entry no drop is sent, but the
        // test itself goes on.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    };
    dropOn(ui.cbboxFName->lineEdit(), folder("A"));
    // The drag also carried the path as text, which a line edit would normally insert; the box
    // must stay empty.
    QCOMPARE(ui.cbboxFName->currentText(), QString());
    QCOMPARE(ui.cbboxOldFolder->currentText(), folder("A"));
    // An item view receives its drag events on the viewport, not on the view itself.
    dropOn(ui.lstvObj->viewport(), folder("B"));
    QCOMPARE(ui.cbboxOldFolder->currentText(), folder("B"));
}

void FolderChoiceTest::vanishedFolderIsSaid()
{
    Ui::TfrmMain& ui = m_fixture->ui();
    TfrmMain& window = m_fixture->window();
    m_fixture->chooseSourceFolder(folder("C"));
    m_fixture->chooseSourceFolder(folder("A"));
    // Removed after it entered the history, which now reads A, C, documents, so index 1 names a
    // folder that is gone.
    QVERIFY(QDir(folder("C")).removeRecursively());
    triggerAction(window, "AddListAll");
    ui.cbboxOldFolder->setCurrentIndex(1);
    // Only the start of the message is fixed here. The path is escaped because it becomes part of
    // a regular expression.
    m_fixture->dialogs().expectMessageMatching(QStringLiteral("^変換元フォルダを読み込めません。\r\n") +
                                               QRegularExpression::escape(folder("C")));
    emit ui.cbboxOldFolder->activated(1);
    QCOMPARE(window.oldRows().size(), 0);
    // The targets taken from A are dropped even though the new source could not be read.
    QCOMPARE(window.objRows().size(), 0);
}

// Creates the QApplication that initTestCase() casts to. The .moc file is included below because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(FolderChoiceTest)
#include "FolderChoice_test.moc"
