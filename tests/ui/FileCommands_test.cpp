/*
 * Runs the file commands of the main window on real files and checks the disk, the lists and the
 * dialogs after each one. init builds a source folder with three files and a sub-folder, and a
 * second folder to copy or move into. A test queues the dialogs it expects, selects rows by name
 * and triggers the command, which uses up the queue in order. The row that fillTargetList puts in
 * the target list is the witness for a refresh: a command that changes the source folder empties
 * the target lists, while a refused or cancelled one leaves the row there.
 */
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QTest>
#include <QUrl>

#include "support/Files.h"
#include "support/TempFolder.h"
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

// Takes the URLs the program asks the desktop to open, in place of the desktop.
class OpenedUrls final : public QObject
{
    Q_OBJECT

public:
    // Qt finds the handler by its slot name, so the string must match the slot open below. A
    // scheme has one handler at a time, so two of these objects can't record side by side.
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // Gives file URLs back to the desktop once the test that made this object ends.
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// Copy, move, delete, rename and open on the first selected row of the source list, on a real folder.
class FileCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nothingWithoutASelection();
    void copy();
    void move();
    void deleteAfterConfirming();
    void rename();
    void renameRefusesNamesOutsideTheFolder_data();
    void renameRefusesNamesOutsideTheFolder();
    void openWithTheDesktop();

private:
    std::string source(const char* name) const { return toStdString(m_source) + "/" + name; }
    // Selects rows of the source list by name, the first one named first.
    void select(const QStringList& names);
    // The target list holds one row and its new name, so that a refresh shows.
    void fillTargetList();
    bool targetListsEmpty() const;

    std::unique_ptr<MainWindowFixture> m_fixture;
    // Not dropped in cleanup: the next init replaces it.
    std::unique_ptr<TempFolder> m_elsewhere; // a folder of its own for each test
    QString m_source;
};

void FileCommandsTest::initTestCase()
{
    ApplyApplicationLook(*static_cast<QApplication*>(QCoreApplication::instance()));
}

void FileCommandsTest::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    m_elsewhere = std::make_unique<TempFolder>();
    m_fixture->writeDefaultSettingsFiles();
    m_source = m_fixture->documents();
    // Each file holds its own letter, so after a copy, move or rename the content tells which file
    // ended up under a name.
    writeFile(source("a.txt"), "A");
    writeFile(source("b.txt"), "B");
    writeFile(source("c.txt"), "C");
    makeFolder(m_source, QStringLiteral("sub"));
    m_fixture->start();
    // Folders listed too, in the order of their names.
    m_fixture->ui().ckboxDspFld->setChecked(true);
    // Tests that select several rows depend on the order this leaves, with a.txt above b.txt and
    // b.txt above c.txt.
    clickHeader(*m_fixture->window().form()->lstvOld, 0);
    clickHeader(*m_fixture->window().form()->lstvOld, 0);
}

void FileCommandsTest::cleanup()
{
    // Verified while the fixture still exists, since the dialogs are reached through it.
    m_fixture->dialogs().verifyDone();
    m_fixture.reset();
}

void FileCommandsTest::select(const QStringList& names)
{
    // Names become row numbers as the list stands now, so a test selects again after a command has
    // listed the folder anew. A name that isn't listed fails the test and returns before the
    // selection is touched.
    const QStringList rows = namesOf(m_fixture->window().oldRows().rows());
    std::vector<int> chosen;
    for (const QString& name : names) {
        QVERIFY2(rows.contains(name), qPrintable(name));
        chosen.push_back(static_cast<int>(rows.indexOf(name)));
    }
    selectRows(*m_fixture->ui().lstvOld, chosen);
}

void FileCommandsTest::fillTargetList()
{
    // c.txt is the row given up here because the tests that call this act on a.txt, b.txt and sub.
    select({QStringLiteral("c.txt")});
    triggerAction(m_fixture->window(), "AddList");
    QCOMPARE(m_fixture->window().newRows().size(), 1);
}

bool FileCommandsTest::targetListsEmpty() const
{
    return m_fixture->window().objRows().size() == 0 && m_fixture->window().newRows().size() == 0;
}

void FileCommandsTest::nothingWithoutASelection()
{
    const FolderSnapshot before = snapshot(toStdString(m_source));
    fillTargetList();
    // fillTargetList has selected c.txt, so the selection has to be cleared before the commands
    // run.
    selectRows(*m_fixture->ui().lstvOld, {});
    OpenedUrls opened;
    Ui::TfrmMain& ui = m_fixture->ui();
    for (QAction* command : {ui.FileCopy, ui.FileMove, ui.FileDelete, ui.FileRename, ui.FileExec}) {
        command->trigger();
    }
    // A double click beside the rows chooses none.
    QTest::mouseDClick(ui.lstvOld->viewport(), Qt::LeftButton, {}, QPoint(5, ui.lstvOld->viewport()->height() - 5));
    // No dialog at all came up, not even a folder choice that could have been cancelled.
    QCOMPARE(m_fixture->dialogs().asked(), QStringList());
    QCOMPARE(opened.urls, QList<QUrl>());
    QCOMPARE(snapshot(toStdString(m_source)), before);
    QCOMPARE(m_fixture->window().objRows().size(), 1);
}

void FileCommandsTest::copy()
{
    fillTargetList();
    const QString elsewhere = QString::fromStdString(m_elsewhere->path());
    // b.txt is named first in the selection below but isn't the first row. If the command took it,
    // or took every selected row, this older file would be at stake.
    writeFile(*m_elsewhere / "b.txt", "older b");
    // Three rows selected: only the first in list order is copied.
    select({QStringLiteral("b.txt"), QStringLiteral("a.txt"), QStringLiteral("sub")});
    // Four rounds for the four triggers below. The second is refused because the first has just
    // put a.txt there, the third because the source folder holds a.txt already. The last is a
    // cancelled choice, with no message after it.
    m_fixture->dialogs()
        .expectFolder(QStringLiteral("コピー先フォルダの選択"), elsewhere, m_source)
        .expectMessage(QStringLiteral("a.txt\r\nコピーしました。"))
        // Onto a name the folder has, into the source folder itself, a folder: refused, nothing replaced.
        .expectFolder(QStringLiteral("コピー先フォルダの選択"), elsewhere)
        .expectMessage(
            QStringLiteral("a.txt\r\nコピーできません。\r\n同じ名前のファイルまたはフォルダがすでにあります。"))
        .expectFolder(QStringLiteral("コピー先フォルダの選択"), m_source)
        .expectMessage(
            QStringLiteral("a.txt\r\nコピーできません。\r\n同じ名前のファイルまたはフォルダがすでにあります。"))
        .expectFolder(QStringLiteral("コピー先フォルダの選択"), QString());
    for (int i = 0; i < 4; ++i) {
        m_fixture->ui().FileCopy->trigger();
    }
    QCOMPARE(readFile(*m_elsewhere / "a.txt"), std::optional<std::string>("A"));
    QCOMPARE(readFile(*m_elsewhere / "b.txt"), std::optional<std::string>("older b"));
    QCOMPARE(readFile(source("a.txt")), std::optional<std::string>("A"));

    // A folder is refused only after the destination has been chosen, so the choice is expected
    // here as well.
    select({QStringLiteral("sub")});
    m_fixture->dialogs()
        .expectFolder(QStringLiteral("コピー先フォルダの選択"), elsewhere)
        .expectMessage(QStringLiteral("sub\r\nコピーできません。\r\nフォルダです。"));
    m_fixture->ui().FileCopy->trigger();
    QVERIFY(!exists(*m_elsewhere / "sub"));
    // A copy leaves every list as it was.
    QCOMPARE(m_fixture->window().objRows().size(), 1);
}

void FileCommandsTest::move()
{
    fillTargetList();
    const QString elsewhere = QString::fromStdString(m_elsewhere->path());
    writeFile(*m_elsewhere / "b.txt", "older b");
    m_fixture->dialogs()
        .expectFolder(QStringLiteral("移動先フォルダの選択"), elsewhere)
        .expectMessage(
            QStringLiteral("b.txt\r\n移動できません。\r\n同じ名前のファイルまたはフォルダがすでにあります。"));
    select({QStringLiteral("b.txt")});
    m_fixture->ui().FileMove->trigger();
    // Verified in mid-test, so that a dialog left over from the refused move isn't taken for one
    // of the next round.
    m_fixture->dialogs().verifyDone();
    // A failed move changes nothing, the lists included.
    QCOMPARE(readFile(source("b.txt")), std::optional<std::string>("B"));
    QCOMPARE(readFile(*m_elsewhere / "b.txt"), std::optional<std::string>("older b"));
    QCOMPARE(m_fixture->window().objRows().size(), 1);

    // In order: sub is refused after a folder is chosen, the first try at a.txt is cancelled, and
    // the second moves it.
    m_fixture->dialogs()
        .expectFolder(QStringLiteral("移動先フォルダの選択"), elsewhere)
        .expectMessage(QStringLiteral("sub\r\n移動できません。\r\nフォルダです。"))
        .expectFolder(QStringLiteral("移動先フォルダの選択"), QString())
        .expectFolder(QStringLiteral("移動先フォルダの選択"), elsewhere)
        .expectMessage(QStringLiteral("a.txt\r\n移動しました。"));
    select({QStringLiteral("sub")});
    m_fixture->ui().FileMove->trigger();
    QVERIFY(exists(source("sub")));
    select({QStringLiteral("a.txt")});
    m_fixture->ui().FileMove->trigger();
    // The cancelled move leaves a.txt selected, so the same trigger works again without a new
    // select.
    m_fixture->ui().FileMove->trigger();
    QVERIFY(!exists(source("a.txt")));
    QCOMPARE(readFile(*m_elsewhere / "a.txt"), std::optional<std::string>("A"));
    // The folder is listed again and the target lists are emptied before the message shows.
    QVERIFY(targetListsEmpty());
    QVERIFY(!namesOf(m_fixture->window().oldRows().rows()).contains(QStringLiteral("a.txt")));
}

void FileCommandsTest::deleteAfterConfirming()
{
    fillTargetList();
    // false answers no: the file stays and the target row with it.
    m_fixture->dialogs().expectConfirm(QStringLiteral("a.txt を削除します。"), false);
    select({QStringLiteral("a.txt")});
    m_fixture->ui().FileDelete->trigger();
    QVERIFY(exists(source("a.txt")));
    QCOMPARE(m_fixture->window().objRows().size(), 1);

    m_fixture->dialogs().expectConfirm(QStringLiteral("a.txt を削除します。"), true);
    m_fixture->ui().FileDelete->trigger();
    m_fixture->dialogs().verifyDone();
    QVERIFY(!exists(source("a.txt")));
    QVERIFY(targetListsEmpty());
    // Sorted here so that the check doesn't depend on the list's own order. c.txt is among the
    // names again because the target lists were emptied.
    QStringList listed = namesOf(m_fixture->window().oldRows().rows());
    listed.sort();
    QCOMPARE(listed, QStringList({QStringLiteral("b.txt"), QStringLiteral("c.txt"), QStringLiteral("sub")}));

    // A folder stays, and the user is told so.
    m_fixture->dialogs()
        .expectConfirm(QStringLiteral("sub を削除します。"), true)
        .expectMessage(QStringLiteral("sub\r\n削除できません。\r\nフォルダです。"));
    // The confirmation comes first even for a folder; the refusal follows once the user has
    // agreed.
    select({QStringLiteral("sub")});
    m_fixture->ui().FileDelete->trigger();
    QVERIFY(exists(source("sub")));
}

void FileCommandsTest::rename()
{
    fillTargetList();
    // Onto another file's name: a beep and the warning, and both files as they were.
    m_fixture->dialogs().expectInput(QStringLiteral("名前の変更"), QStringLiteral("b.txt"));
    m_fixture->dialogs().expectWarning(
        QStringLiteral("変更できませんでした。\r\n同じ名前のファイルまたはフォルダがすでにあります。"),
        QStringLiteral("中止(&A)"));
    select({QStringLiteral("a.txt")});
    m_fixture->ui().FileRename->trigger();
    m_fixture->dialogs().verifyDone();
    QCOMPARE(readFile(source("a.txt")), std::optional<std::string>("A"));
    QCOMPARE(readFile(source("b.txt")), std::optional<std::string>("B"));
    QCOMPARE(m_fixture->window().objRows().size(), 1);

    // Cancelled, or the name left as it was: nothing happens.
    m_fixture->dialogs()
        .expectInput(QStringLiteral("名前の変更"), std::nullopt)
        .expectInput(QStringLiteral("名前の変更"), QStringLiteral("a.txt"));
    // One trigger for each queued answer: std::nullopt is a cancelled dialog, a.txt the name
    // unchanged. Neither brings a warning.
    m_fixture->ui().FileRename->trigger();
    m_fixture->ui().FileRename->trigger();
    m_fixture->dialogs().verifyDone();
    QCOMPARE(m_fixture->window().objRows().size(), 1);

    m_fixture->dialogs().expectInput(QStringLiteral("名前の変更"), QStringLiteral("旅行 メモ.txt"));
    m_fixture->ui().FileRename->trigger();
    // The content A shows that this is the old a.txt under a name with Japanese letters and a
    // space.
    QCOMPARE(readFile(source("旅行 メモ.txt")), std::optional<std::string>("A"));
    QVERIFY(!exists(source("a.txt")));
    QVERIFY(targetListsEmpty());

    // A folder row is renamed too.
    m_fixture->dialogs().expectInput(QStringLiteral("名前の変更"), QStringLiteral("photos"));
    // The rename before this listed the folder again, so sub has to be looked up anew.
    select({QStringLiteral("sub")});
    m_fixture->ui().FileRename->trigger();
    QVERIFY(exists(source("photos")));
    QVERIFY(namesOf(m_fixture->window().oldRows().rows()).contains(QStringLiteral("photos")));
}

void FileCommandsTest::renameRefusesNamesOutsideTheFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why");

    // clang-format off
    QTest::newRow("empty")            << ""          << "名前が空です。";
    QTest::newRow("dot")              << "."         << "「.」と「..」は名前にできません。";
    QTest::newRow("dot dot")          << ".."        << "「.」と「..」は名前にできません。";
    QTest::newRow("into the parent")  << "../a.txt"  << "名前に「/」は使えません。";
    QTest::newRow("into a subfolder") << "sub/a.txt" << "名前に「/」は使えません。";
    // Joined from QString parts because a plain C string would end at the NUL. The name is three
    // characters long, with the NUL in the middle.
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << "名前に NUL 文字は使えません。";
    // clang-format on
}

void FileCommandsTest::renameRefusesNamesOutsideTheFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, why);
    // Covers a name that leads out of the folder: had ../a.txt been accepted, a.txt would be
    // missing from the second snapshot.
    const FolderSnapshot before = snapshot(toStdString(m_source));
    m_fixture->dialogs()
        .expectInput(QStringLiteral("名前の変更"), name)
        .expectWarning(QStringLiteral("変更できませんでした。\r\n") + why, QStringLiteral("中止(&A)"));
    select({QStringLiteral("a.txt")});
    m_fixture->ui().FileRename->trigger();
    m_fixture->dialogs().verifyDone();
    QCOMPARE(snapshot(toStdString(m_source)), before);
    // sub is made empty and must still be so, which catches sub/a.txt landing there.
    QCOMPARE(snapshot(toStdString(m_source) + "/sub"), FolderSnapshot{});
}

void FileCommandsTest::openWithTheDesktop()
{
    // Has to exist before the command runs, or the file would go to the real desktop.
    OpenedUrls opened;
    select({QStringLiteral("c.txt"), QStringLiteral("b.txt")});
    m_fixture->ui().pExec->trigger();
    // b.txt was named second but stands higher in the list, so it alone is opened.
    QCOMPARE(opened.urls, QList<QUrl>({QUrl::fromLocalFile(m_source + QStringLiteral("/b.txt"))}));
    // Nothing is asked or told, whatever the desktop does.
    QCOMPARE(m_fixture->dialogs().asked(), QStringList());
}

// Makes a QApplication, which the cast in initTestCase relies on. The moc file is included after
// it because both Q_OBJECT classes are defined in this source file.
QTEST_MAIN(FileCommandsTest)
#include "FileCommands_test.moc"
