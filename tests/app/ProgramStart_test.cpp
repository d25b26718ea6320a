#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QTest>
#include <QUrl>

#include "app/ProgramArguments.h"
#include "ui/Appearance.h"
#include "ui/FileEntryModel.h"
#include "ui/MainWindowFixture.h"
#include "ui/TfrmMain.h"
#include "ui_TfrmMain.h"

using namespace zenkaru;
using namespace zenkaru::test;

Q_DECLARE_METATYPE(ProgramArguments::Action)

class ProgramStartTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void arguments_data();
    void arguments();
    void earlyAction_data();
    void earlyAction();
    void startListsTheFolder_data();
    void startListsTheFolder();
    void firstStartMessagesComeFirst();
    void notAFolder_data();
    void notAFolder();
    void printsWithoutADisplay_data();
    void printsWithoutADisplay();
    void badCommandLine();

private:
    // The listing keeps the folder's own order.
    static QStringList sorted(QStringList names)
    {
        names.sort();
        return names;
    }
    QString folder() const { return m_fixture->documents() + QStringLiteral("/写真 2023"); }
    // Runs the whole start-up with the command line `zenkaru ARGUMENT`.
    void startWith(const QString& argument);

    std::unique_ptr<MainWindowFixture> m_fixture;
    const QString m_startFolder = QDir::currentPath();
};

void ProgramStartTest::initTestCase()
{
    ApplyApplicationLook(*static_cast<QApplication*>(QCoreApplication::instance()));
}

void ProgramStartTest::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    makeFiles(m_fixture->documents(), {QStringLiteral("top.txt")});
    makeFolder(m_fixture->documents(), QStringLiteral("写真 2023"));
    makeFiles(folder(), {QStringLiteral("b.jpg"), QStringLiteral("a.jpg")});
}

void ProgramStartTest::cleanup()
{
    QDir::setCurrent(m_startFolder);
    m_fixture->dialogs().verifyDone();
    m_fixture.reset();
}

void ProgramStartTest::startWith(const QString& argument)
{
    const ProgramArguments arguments = ParseProgramArguments({QStringLiteral("zenkaru"), argument});
    QCOMPARE(arguments.action, ProgramArguments::Action::Start);
    m_fixture->create();
    StartProgram(m_fixture->windows(), arguments);
}

void ProgramStartTest::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<ProgramArguments::Action>("action");
    QTest::addColumn<QString>("folderOrError");
    using Action = ProgramArguments::Action;
    const QString here = QDir::currentPath();
    QTest::newRow("none") << QStringList{"zenkaru"} << Action::Start << QString();
    QTest::newRow("folder") << QStringList{"zenkaru", "/srv/photos"} << Action::Start << "/srv/photos";
    QTest::newRow("trailing slash") << QStringList{"zenkaru", "/srv/photos/"} << Action::Start << "/srv/photos";
    QTest::newRow("relative") << QStringList{"zenkaru", "photos/../music"} << Action::Start << here + "/music";
    QTest::newRow("root") << QStringList{"zenkaru", "/"} << Action::Start << "/";
    QTest::newRow("url") << QStringList{"zenkaru", "file:///srv/%E5%86%99%E7%9C%9F%202023"} << Action::Start
                         << "/srv/写真 2023";
    QTest::newRow("other url") << QStringList{"zenkaru", "sftp://host/srv"} << Action::Start
                               << here + "/sftp:/host/srv";
    QTest::newRow("dash folder") << QStringList{"zenkaru", "--", "--help"} << Action::Start << here + "/--help";
    QTest::newRow("help") << QStringList{"zenkaru", "--help"} << Action::Help << QString();
    QTest::newRow("h") << QStringList{"zenkaru", "-h", "/srv"} << Action::Help << QString();
    QTest::newRow("version") << QStringList{"zenkaru", "--version"} << Action::Version << QString();
    QTest::newRow("v") << QStringList{"zenkaru", "-v"} << Action::Version << QString();
    QTest::newRow("two folders") << QStringList{"zenkaru", "/a", "/b"} << Action::Error << "引数が多すぎます: /b";
    QTest::newRow("unknown") << QStringList{"zenkaru", "--bogus", "/a"} << Action::Error
                             << "オプションが正しくありません: --bogus";
    QTest::newRow("unknown short") << QStringList{"zenkaru", "-x"} << Action::Error
                                   << "オプションが正しくありません: -x";
    QTest::newRow("unknown single dash") << QStringList{"zenkaru", "-bogus"} << Action::Error
                                         << "オプションが正しくありません: -bogus";
    QTest::newRow("unknown with value") << QStringList{"zenkaru", "--bogus=1"} << Action::Error
                                        << "オプションが正しくありません: --bogus";
}

void ProgramStartTest::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(ProgramArguments::Action, action);
    QFETCH(QString, folderOrError);
    const ProgramArguments parsed = ParseProgramArguments(arguments);
    QCOMPARE(parsed.action, action);
    if (action == ProgramArguments::Action::Error) {
        QCOMPARE(parsed.error, folderOrError);
    } else {
        QCOMPARE(parsed.folder.has_value(), !folderOrError.isEmpty());
        QCOMPARE(parsed.folder.value_or(QString()), folderOrError);
    }
}

void ProgramStartTest::earlyAction_data()
{
    // Qt's own options are still there before QApplication has taken them.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<ProgramArguments::Action>("action");
    using Action = ProgramArguments::Action;
    QTest::newRow("qt options") << QStringList{"zenkaru", "-platform", "offscreen", "/srv"} << Action::Start;
    QTest::newRow("reverse is not -v") << QStringList{"zenkaru", "-reverse"} << Action::Start;
    QTest::newRow("stylesheet is not -h") << QStringList{"zenkaru", "-stylesheet", "a.qss"} << Action::Start;
    QTest::newRow("version after qt") << QStringList{"zenkaru", "-platform", "offscreen", "--version"}
                                      << Action::Version;
    QTest::newRow("help") << QStringList{"zenkaru", "/srv", "-h"} << Action::Help;
    QTest::newRow("help as folder") << QStringList{"zenkaru", "--", "--help"} << Action::Start;
}

void ProgramStartTest::earlyAction()
{
    QFETCH(QStringList, arguments);
    QFETCH(ProgramArguments::Action, action);
    QCOMPARE(EarlyAction(arguments), action);
}

void ProgramStartTest::startListsTheFolder_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("path") << "path";
    QTest::newRow("file url") << "url";
    QTest::newRow("relative path") << "relative";
    QTest::newRow("trailing slash") << "slash";
}

void ProgramStartTest::startListsTheFolder()
{
    QFETCH(QString, form);
    m_fixture->writeDefaultSettingsFiles();
    QString argument = folder();
    if (form == QStringLiteral("url")) {
        argument = QUrl::fromLocalFile(folder()).toString(QUrl::FullyEncoded);
        QVERIFY(argument.contains(QStringLiteral("%20")));
    } else if (form == QStringLiteral("relative")) {
        QVERIFY(QDir::setCurrent(m_fixture->documents()));
        argument = QStringLiteral("./写真 2023");
    } else if (form == QStringLiteral("slash")) {
        argument += QStringLiteral("/");
    }
    startWith(argument);

    TfrmMain& window = m_fixture->window();
    Ui::TfrmMain& ui = m_fixture->ui();
    QCOMPARE(sorted(namesOf(window.oldRows().rows())), QStringList({"a.jpg", "b.jpg"}));
    QCOMPARE(ui.cbboxOldFolder->currentText(), folder());
    // Start-up put the documents folder into the history first; the folder of the command line is on top.
    QCOMPARE(itemsOf(ui.cbboxOldFolder), QStringList({folder(), m_fixture->documents()}));
    QCOMPARE(ui.cbboxNewFolder->currentText(), folder());
    QCOMPARE(itemsOf(ui.cbboxNewFolder), QStringList({folder(), m_fixture->documents()}));
    QVERIFY(window.isVisible());
}

void ProgramStartTest::firstStartMessagesComeFirst()
{
    // No settings files: start-up tells of the two missing files as ever, then the folder is listed.
    m_fixture->dialogs()
        .expectMessageMatching(QStringLiteral("^オプション設定ファイル\r\n.*Zenkaru\\.opt がありません。"))
        .expectMessageMatching(QStringLiteral("^デフォルト変換設定ファイル \r\n.*Zenkaru\\.fmt がありません。"));
    startWith(folder());
    QCOMPARE(sorted(namesOf(m_fixture->window().oldRows().rows())), QStringList({"a.jpg", "b.jpg"}));
    QCOMPARE(itemsOf(m_fixture->ui().cbboxOldFolder), QStringList({folder(), m_fixture->documents()}));
    QCOMPARE(m_fixture->window().windowTitle(), QStringLiteral("Zenkaru - 初期値"));
}

void ProgramStartTest::notAFolder_data()
{
    QTest::addColumn<QString>("argument");
    QTest::newRow("missing") << "/no/such/folder";
    QTest::newRow("a file") << "FILE";
    QTest::newRow("empty") << "";
    QTest::newRow("remote url") << "sftp://host/srv";
}

void ProgramStartTest::notAFolder()
{
    QFETCH(QString, argument);
    if (argument == QStringLiteral("FILE")) {
        argument = folder() + QStringLiteral("/a.jpg");
    }
    m_fixture->writeDefaultSettingsFiles();
    m_fixture->dialogs().expectMessage(QStringLiteral("指定されたフォルダがありません。"));
    startWith(argument);
    // Start-up as without the argument.
    QCOMPARE(namesOf(m_fixture->window().oldRows().rows()), QStringList({"top.txt"}));
    QCOMPARE(itemsOf(m_fixture->ui().cbboxOldFolder), QStringList({m_fixture->documents()}));
    QCOMPARE(m_fixture->ui().cbboxNewFolder->currentText(), m_fixture->documents());
}

void ProgramStartTest::printsWithoutADisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");
    QTest::newRow("version") << "--version"
                             << "zenkaru " ZENKARU_VERSION "\n";
    QTest::newRow("help") << "--help"
                          << "  zenkaru [FOLDER]\n";
    QTest::newRow("short help after a folder") << "-h"
                                               << "使い方 / Usage:\n";
}

void ProgramStartTest::printsWithoutADisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, expected);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QLatin1String(name));
    }
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZENKARU_PROGRAM), {folder(), option});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardError(), QByteArray());
    const QString output = QString::fromUtf8(program.readAllStandardOutput());
    QVERIFY2(output.contains(expected), qPrintable(output));
    if (option == QStringLiteral("--version")) {
        QCOMPARE(output, expected);
    }
}

void ProgramStartTest::badCommandLine()
{
    QProcess program;
    program.start(QStringLiteral(ZENKARU_PROGRAM), {folder(), QStringLiteral("/tmp")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 2);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    // Qt may warn first (no XDG_RUNTIME_DIR); the error is the end.
    const QString error = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(error.endsWith(QStringLiteral("引数が多すぎます: /tmp\n詳しくは zenkaru --help をご覧ください。\n")),
             qPrintable(error));
}

QTEST_MAIN(ProgramStartTest)
#include "ProgramStart_test.moc"
