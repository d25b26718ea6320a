/*
 * Checks the window's source list against the command-line program over one folder that is filled
 * anew for each test and data row, and drops files on that list to see what reaches the target
 * list. The folder has to be filled before the fixture starts, because the start-up listing is
 * itself compared. Changed options show only after reList, so a test sets them, lists again and
 * then compares both programs. Dialogs are queued on the fixture before the action that raises
 * them, and cleanup verifies that none is left over.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "support/Files.h"
#include "ui/Appearance.h"
#include "ui/FileEntryModel.h"
#include "ui/MainWindowFixture.h"
#include "ui/NewNameModel.h"
#include "ui/ProgramWindows.h"
#include "ui/TdlgOption.h"
#include "ui/TfrmMain.h"
#include "ui_TdlgOption.h"
#include "ui_TfrmMain.h"

using namespace zenkaru;
using namespace zenkaru::test;

// The source list as a Linux desktop user meets it: in name order, dot-files hidden unless asked
// for, and files sent from the file manager.
class DesktopListingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listingAgreesWithTheCommandLine();
    void fileDrops_data();
    void fileDrops();

private:
    QString documents() const { return m_fixture->documents(); }
    // The first column of `zenkaru-cli list` with these options over the documents folder.
    QStringList cliList(std::vector<std::string> options) const;
    void reList();
    // Ticks the options dialog's boxes as the user does, then OK.
    void setOptions(bool natural, bool hidden);
    void dropOnTheWindow(const QStringList& paths);

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void DesktopListingTest::initTestCase()
{
    ApplyApplicationLook(*static_cast<QApplication*>(QCoreApplication::instance()));
}

void DesktopListingTest::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    m_fixture->writeDefaultSettingsFiles();
    // Made in an order that is no sorted order, so that the enumeration's own order shows if kept.
    makeFiles(documents(), {"img_2.jpg", ".bash_history", "IMG_10.jpg", "notes.txt", "img_1.jpg", "Zeta.png"});
    makeFolder(documents(), QStringLiteral("sub"));
    // Made and later dropped as z before a, so a target list that sorted its rows would show a.jpg
    // first and fail.
    makeFiles(documents() + QStringLiteral("/sub"), {"z.jpg", "a.jpg"});
    m_fixture->start();
}

void DesktopListingTest::cleanup()
{
    m_fixture->dialogs().verifyDone();
    m_fixture.reset();
}

QStringList DesktopListingTest::cliList(std::vector<std::string> options) const
{
    // The subcommand goes in front and the folder at the end: {"--natural"} becomes list,
    // --natural, folder. The vector is taken by value, so the caller's options stay as they were.
    options.insert(options.begin(), "list");
    options.push_back(documents().toStdString());
    const ProgramResult result = runCli(options);
    QStringList names;
    for (const std::string& line : splitLines(result.out)) {
        names.append(QString::fromStdString(splitTabs(line).front()));
    }
    return names;
}

void DesktopListingTest::reList()
{
    QTest::mouseClick(m_fixture->ui().btnExt, Qt::LeftButton);
}

void DesktopListingTest::setOptions(bool natural, bool hidden)
{
    Ui::TdlgOption& ui = *m_fixture->option().form();
    // A click toggles, so a box already in the wanted state is left alone. The click lands near
    // the left edge, on the indicator, because the middle of a wide check box can lie beyond its
    // label, where Qt ignores it.
    for (auto [box, on] : {std::pair{ui.ckboxNaturalOrder, natural}, std::pair{ui.ckboxShowHidden, hidden}}) {
        if (box->isChecked() != on) {
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        }
        QCOMPARE(box->isChecked(), on);
    }
    QTest::mouseClick(ui.OKBtn, Qt::LeftButton);
}

void DesktopListingTest::dropOnTheWindow(const QStringList& paths)
{
    // The events keep only a pointer to this data, so it has to outlive both of them.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls.append(QUrl::fromLocalFile(path));
    }
    data.setUrls(urls);
    // An item view takes its drags on the viewport, not on its frame. sendEvent delivers at once,
    // so callers can compare the lists as soon as this returns.
    QWidget* target = m_fixture->ui().lstvOld->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

void DesktopListingTest::listingAgreesWithTheCommandLine()
{
    TfrmMain& window = m_fixture->window();
    // Case is ignored and digits compare one by one: img_1.jpg precedes IMG_10.jpg because '.'
    // sorts before '0', and IMG_10.jpg precedes img_2.jpg because '1' sorts before '2'.
    const QStringList plain = {"img_1.jpg", "IMG_10.jpg", "img_2.jpg", "notes.txt", "Zeta.png"};
    // Start-up lists in name order, without the dot-file, as the command line does.
    QCOMPARE(namesOf(window.oldRows().rows()), plain);
    QCOMPARE(cliList({}), plain);

    setOptions(true, false);
    // Taken at the next listing.
    QCOMPARE(namesOf(window.oldRows().rows()), plain);
    reList();
    // Here a run of digits counts as one number, so 1, 2, 10 replaces 1, 10, 2.
    const QStringList natural = {"img_1.jpg", "img_2.jpg", "IMG_10.jpg", "notes.txt", "Zeta.png"};
    QCOMPARE(namesOf(window.oldRows().rows()), natural);
    QCOMPARE(cliList({"--natural"}), natural);

    setOptions(true, true);
    reList();
    const QStringList all = QStringList{".bash_history"} + natural;
    QCOMPARE(namesOf(window.oldRows().rows()), all);
    QCOMPARE(cliList({"--natural", "--all"}), all);
    // The choice also has to reach the settings file. A file that can't be read gives an empty
    // text, which fails the search below.
    const std::string cfg = readFile((m_fixture->programFolder() + "Zenkaru.cfg").toStdString()).value_or("");
    QVERIFY2(cfg.find("showHidden=1\n") != std::string::npos, cfg.c_str());

    // The folder switch adds the sub-folder, sorted in with the files.
    QTest::mouseClick(m_fixture->ui().ckboxDspFld, Qt::LeftButton, {}, QPoint(5, 5));
    // This box lists again by itself, so reList isn't called before the comparison.
    QVERIFY(m_fixture->ui().ckboxDspFld->isChecked());
    QCOMPARE(namesOf(window.oldRows().rows()),
             QStringList({".bash_history", "img_1.jpg", "img_2.jpg", "IMG_10.jpg", "notes.txt", "sub", "Zeta.png"}));
}

void DesktopListingTest::fileDrops_data()
{
    // Qt Test calls this before init, when there is no fixture to ask for the folder. Paths are
    // therefore relative, and {docs} stands in for the folder until the test fills it in. An empty
    // message means no dialog, an empty folder the documents folder itself.
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("targets");
    QTest::newRow("files of one folder, in the order given")
        << QStringList{"img_2.jpg", "Zeta.png", "img_1.jpg"} << QString() << QString()
        << QStringList{"img_2.jpg", "Zeta.png", "img_1.jpg"};
    QTest::newRow("a hidden file is taken when chosen") << QStringList{".bash_history", "notes.txt"} << QString()
                                                        << QString() << QStringList{".bash_history", "notes.txt"};
    QTest::newRow("files of a sub-folder")
        << QStringList{"sub/z.jpg", "sub/a.jpg"} << QString() << "sub" << QStringList{"z.jpg", "a.jpg"};
    QTest::newRow("files of two folders") << QStringList{"img_1.jpg", "sub/a.jpg"}
                                          << "ファイルは１つのフォルダから選んでください。\r\n{docs}\r\n{docs}/sub"
                                          << QString() << QStringList{"img_1.jpg"};
    QTest::newRow("a file and a folder") << QStringList{"img_1.jpg", "sub"}
                                         << "ドロップするフォルダは１つにしてください。" << QString()
                                         << QStringList{"img_1.jpg"};
}

void DesktopListingTest::fileDrops()
{
    QFETCH(QStringList, dropped);
    QFETCH(QString, message);
    QFETCH(QString, folder);
    QFETCH(QStringList, targets);
    TfrmMain& window = m_fixture->window();
    // Something in the target list before, to see what a refused drop leaves.
    window.openFiles({documents() + QStringLiteral("/img_1.jpg")});
    QCOMPARE(namesOf(window.objRows().rows()), QStringList{"img_1.jpg"});

    QStringList paths;
    for (const QString& name : dropped) {
        paths.append(documents() + QLatin1Char('/') + name);
    }
    if (!message.isEmpty()) {
        // Queued before the drop, since the dialog is answered while the drop is being handled.
        m_fixture->dialogs().expectMessage(message.replace(QStringLiteral("{docs}"), documents()));
    }
    dropOnTheWindow(paths);
    const QString listed = folder.isEmpty() ? documents() : documents() + QLatin1Char('/') + folder;
    QCOMPARE(m_fixture->ui().cbboxOldFolder->currentText(), listed);
    // An accepted drop replaces the list: img_1.jpg, there from before, comes last in the first
    // data row, not first. A refused one leaves img_1.jpg alone in it.
    QCOMPARE(namesOf(window.objRows().rows()), targets);
    // Each file is in one list only, and the new names follow the targets.
    for (const QString& name : targets) {
        QVERIFY(!namesOf(window.oldRows().rows()).contains(name));
    }
    QCOMPARE(int(window.newRows().size()), int(targets.size()));
}

QTEST_MAIN(DesktopListingTest)
#include "DesktopListing_test.moc"
