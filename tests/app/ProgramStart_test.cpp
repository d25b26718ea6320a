/*
 * Tests the program from its command line to its first window. Parsing is checked directly,
 * through ParseProgramArguments() and EarlyAction(); start-up goes through startWith(), which
 * parses, creates the fixture's window and calls StartProgram(); and what is printed without a
 * display is read from the built executable, run as a child process. init() gives each test row a
 * new fixture holding the same small folder tree, and cleanup() drops it again, so rows share no
 * files. Settings files and expected dialogs have to be set up before start-up runs, because
 * start-up itself reads the files and shows the messages.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app/ProgramArguments.h"
#include "ui/AppLocations.h"
#include "ui/Appearance.h"
#include "ui/FileEntryModel.h"
#include "ui/MainWindowFixture.h"
#include "ui/NewNameModel.h"
#include "ui/ProgramWindows.h"
#include "ui/TfrmMain.h"
#include "ui_TfrmMain.h"

using namespace zenkaru;
using namespace zenkaru::test;

// QTest stores table cells by meta type, so addColumn() and QFETCH need the enum to be known to
// Qt's type system.
Q_DECLARE_METATYPE(ProgramArguments::Action)

class ProgramStartTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test treats these three names specially: initTestCase() runs once before the first test,
    // init() and cleanup() around each test row.
    void initTestCase();
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot named by the rest. The pairing goes by
    // name, so a pair may be declared apart, as startWithFiles_data() and startWithFiles() are.
    void arguments_data();
    void arguments();
    void earlyAction_data();
    void earlyAction();
    void startListsTheFolder_data();
    void startListsTheFolder();
    void firstStartMessagesComeFirst();
    void startWithFiles_data();
    void firstStartOfACopy_data();
    void firstStartOfACopy();
    void startWithFiles();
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
    // The space and the non-ASCII characters in the name make the URL form differ from the plain
    // path, so a start that failed to decode its argument would not find the folder.
    QString folder() const { return m_fixture->documents() + QStringLiteral("/写真 2023"); }
    // Runs the whole start-up with the command line `zenkaru ARGUMENT...`.
    void startWith(const QString& argument) { startWith(QStringList{argument}); }
    void startWith(const QStringList& arguments);

    // Lives for one test row: made in init(), released in cleanup(), and null while a _data slot
    // builds its table.
    std::unique_ptr<MainWindowFixture> m_fixture;
    // Read when the test object is built, before a test has changed the current folder, which is a
    // setting of the whole process.
    const QString m_startFolder = QDir::currentPath();
};

void ProgramStartTest::initTestCase()
{
    // QTEST_MAIN makes the application object before this slot runs; the cast relies on its being
    // a QApplication, as it is in a widgets test.
    ApplyApplicationLook(*static_cast<QApplication*>(QCoreApplication::instance()));
}

// The two levels hold different files, so a listing tells where the program started: top.txt means
// the documents folder, a.jpg and b.jpg mean folder().
void ProgramStartTest::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    makeFiles(m_fixture->documents(), {QStringLiteral("top.txt")});
    makeFolder(m_fixture->documents(), QStringLiteral("写真 2023"));
    makeFiles(folder(), {QStringLiteral("b.jpg"), QStringLiteral("a.jpg")});
}

void ProgramStartTest::cleanup()
{
    // Some rows make the documents folder current to test relative paths. Going back comes before
    // the fixture is released and keeps later rows from resolving paths against this one's folder.
    QDir::setCurrent(m_startFolder);
    m_fixture->dialogs().verifyDone();
    m_fixture.reset();
}

// Callers write the settings files or queue the expected messages first; the window can be
// inspected as soon as this returns.
void ProgramStartTest::startWith(const QStringList& argumentList)
{
    // The parser takes the whole command line, so the program's name has to stand in front of the
    // arguments.
    const ProgramArguments arguments = ParseProgramArguments(QStringList{QStringLiteral("zenkaru")} + argumentList);
    QCOMPARE(arguments.action, ProgramArguments::Action::Start);
    m_fixture->create();
    StartProgram(m_fixture->windows(), arguments);
}

// The third column has two meanings: for Action::Error it is the message, otherwise the parsed
// paths joined with '|'.
void ProgramStartTest::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<ProgramArguments::Action>("action");
    QTest::addColumn<QString>("folderOrError");
    using Action = ProgramArguments::Action;
    // Relative arguments are expected to resolve against the folder that is current when the table
    // is built; cleanup() makes sure that it is still current when the rows run.
    const QString here = QDir::currentPath();
    QTest::newRow("none") << QStringList{"zenkaru"} << Action::Start << QString();
    QTest::newRow("folder") << QStringList{"zenkaru", "/srv/photos"} << Action::Start << "/srv/photos";
    QTest::newRow("trailing slash") << QStringList{"zenkaru", "/srv/photos/"} << Action::Start << "/srv/photos";
    // The expected path is absolute and tidied: photos/.. cancels out, leaving music directly
    // below the current folder.
    QTest::newRow("relative") << QStringList{"zenkaru", "photos/../music"} << Action::Start << here + "/music";
    // The trailing slash is dropped from a path such as /srv/photos/, but the root is nothing but
    // its slash and has to keep it.
    QTest::newRow("root") << QStringList{"zenkaru", "/"} << Action::Start << "/";
    QTest::newRow("url") << QStringList{"zenkaru", "file:///srv/%E5%86%99%E7%9C%9F%202023"} << Action::Start
                         << "/srv/写真 2023";
    QTest::newRow("other url") << QStringList{"zenkaru", "sftp://host/srv"} << Action::Start
                               << here + "/sftp:/host/srv";
    // After a bare -- an argument is a path even when it looks like an option.
    QTest::newRow("dash folder") << QStringList{"zenkaru", "--", "--help"} << Action::Start << here + "/--help";
    QTest::newRow("help") << QStringList{"zenkaru", "--help"} << Action::Help << QString();
    // Help wins over the folder next to it: the expected paths are empty although /srv was given.
    QTest::newRow("h") << QStringList{"zenkaru", "-h", "/srv"} << Action::Help << QString();
    QTest::newRow("version") << QStringList{"zenkaru", "--version"} << Action::Version << QString();
    QTest::newRow("v") << QStringList{"zenkaru", "-v"} << Action::Version << QString();
    QTest::newRow("files") << QStringList{"zenkaru", "/a/x.jpg", "file:///a/y%20z.jpg"} << Action::Start
                           << "/a/x.jpg|/a/y z.jpg";
    QTest::newRow("unknown") << QStringList{"zenkaru", "--bogus", "/a"} << Action::Error
                             << "オプションが正しくありません: --bogus";
    QTest::newRow("unknown short") << QStringList{"zenkaru", "-x"} << Action::Error
                                   << "オプションが正しくありません: -x";
    // The message names the whole word, not -b, so a single dash does not start a bundle of
    // one-letter options here.
    QTest::newRow("unknown single dash") << QStringList{"zenkaru", "-bogus"} << Action::Error
                                         << "オプションが正しくありません: -bogus";
    // The value is cut off in the message: --bogus=1 is reported as --bogus.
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
        // Two files give one string such as /a/x.jpg|/a/y z.jpg, and an empty list gives an empty
        // string, which is what the rows without paths expect.
        QCOMPARE(parsed.paths.join(QLatin1Char('|')), folderOrError);
    }
}

// EarlyAction() gets the raw command line, so it has to step over the toolkit's options and their
// values and still find the program's own options behind them.
void ProgramStartTest::earlyAction_data()
{
    // Qt's own options are still there before QApplication has taken them.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<ProgramArguments::Action>("action");
    using Action = ProgramArguments::Action;
    QTest::newRow("qt options") << QStringList{"zenkaru", "-platform", "offscreen", "/srv"} << Action::Start;
    // Read as a bundle of one-letter options, -reverse would contain -v, and -stylesheet in the
    // next row would contain -h. Both have to count as whole words.
    QTest::newRow("reverse is not -v") << QStringList{"zenkaru", "-reverse"} << Action::Start;
    QTest::newRow("stylesheet is not -h") << QStringList{"zenkaru", "-stylesheet", "a.qss"} << Action::Start;
    QTest::newRow("version after qt") << QStringList{"zenkaru", "-platform", "offscreen", "--version"}
                                      << Action::Version;
    QTest::newRow("help") << QStringList{"zenkaru", "/srv", "-h"} << Action::Help;
    QTest::newRow("help as folder") << QStringList{"zenkaru", "--", "--help"} << Action::Start;
    // Covers the spellings of an option with a value: joined by an equals sign, and as two
    // arguments after one or two dashes. In the second form xcb belongs to --platform and is not a
    // path.
    QTest::newRow("qt options as values")
        << QStringList{"zenkaru", "-style=Fusion", "--platform", "xcb", "-reverse"} << Action::Start;
    // The error has to be found at this stage already, which is what lets badCommandLine() expect
    // the message without a display.
    QTest::newRow("bad option before the display")
        << QStringList{"zenkaru", "-platform", "offscreen", "--bogus"} << Action::Error;
    QTest::newRow("qt option after --") << QStringList{"zenkaru", "--", "-reverse"} << Action::Start;
}

void ProgramStartTest::earlyAction()
{
    QFETCH(QStringList, arguments);
    QFETCH(ProgramArguments::Action, action);
    QCOMPARE(EarlyAction(arguments), action);
}

// Each row is another way to write the same folder, and the test expects the same window from all
// of them.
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
    // With these files in place start-up has no missing file to report;
    // firstStartMessagesComeFirst() shows the two messages that come without them.
    m_fixture->writeDefaultSettingsFiles();
    // The "path" row matches none of the branches below and uses this value as it is.
    QString argument = folder();
    if (form == QStringLiteral("url")) {
        // The default form of toString() would leave characters readable; FullyEncoded turns the
        // space into %20, and the check after it makes sure the row really tests decoding.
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
    // The box shows the plain absolute path, whichever form was given.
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
    // The messages are queued in the order they must appear. In the patterns above, .* stands for
    // the folder in front of the file name, which is not fixed.
    startWith(folder());
    QCOMPARE(sorted(namesOf(m_fixture->window().oldRows().rows())), QStringList({"a.jpg", "b.jpg"}));
    QCOMPARE(itemsOf(m_fixture->ui().cbboxOldFolder), QStringList({folder(), m_fixture->documents()}));
    // With no Zenkaru.fmt to read, the title shows 初期値 where the file's path would otherwise
    // stand.
    QCOMPARE(m_fixture->window().windowTitle(), QStringLiteral("Zenkaru - 初期値"));
}

// The table is built before init() runs, when there is no fixture to ask for its folders, so the
// rows hold the placeholders {folder}, {url} and {docs}, which the test fills in. An empty message
// means no dialog is expected; empty targets mean the files are refused.
void ProgramStartTest::startWithFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("targets");
    QTest::newRow("one file") << QStringList{"{folder}/a.jpg"} << QString() << QStringList{"a.jpg"};
    // The targets keep the order of the command line: b.jpg stays in front of a.jpg.
    QTest::newRow("files in the order given")
        << QStringList{"{folder}/b.jpg", "{folder}/a.jpg"} << QString() << QStringList{"b.jpg", "a.jpg"};
    QTest::newRow("urls and a relative path")
        << QStringList{"{url}/b.jpg", "写真 2023/a.jpg"} << QString() << QStringList{"b.jpg", "a.jpg"};
    // Files from two folders are refused as a whole, and the message lists both folders.
    QTest::newRow("two folders") << QStringList{"{folder}/a.jpg", "{docs}/top.txt"}
                                 << "ファイルは１つのフォルダから選んでください。\r\n{folder}\r\n{docs}"
                                 << QStringList{};
    // One missing file refuses the good one beside it too; the message names just the missing one.
    QTest::newRow("a missing file") << QStringList{"{folder}/a.jpg", "{folder}/gone.jpg"}
                                    << "指定されたファイルがありません。\r\n{folder}/gone.jpg" << QStringList{};
}

void ProgramStartTest::startWithFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QFETCH(QStringList, targets);
    m_fixture->writeDefaultSettingsFiles();
    // The relative path in the table, 写真 2023/a.jpg, starts from the documents folder.
    QVERIFY(QDir::setCurrent(m_fixture->documents()));
    const auto expand = [&](QString text) {
        return text.replace(QStringLiteral("{url}"), QUrl::fromLocalFile(folder()).toString(QUrl::FullyEncoded))
            .replace(QStringLiteral("{folder}"), folder())
            .replace(QStringLiteral("{docs}"), m_fixture->documents());
    };
    for (QString& argument : arguments) {
        argument = expand(argument);
    }
    // Has to be queued before startWith(), since the message appears during start-up.
    if (!message.isEmpty()) {
        m_fixture->dialogs().expectMessage(expand(message));
    }
    startWith(arguments);
    TfrmMain& window = m_fixture->window();
    QCOMPARE(namesOf(window.objRows().rows()), targets);
    if (targets.isEmpty()) {
        // Refused: start-up as without the arguments.
        QCOMPARE(m_fixture->ui().cbboxOldFolder->currentText(), m_fixture->documents());
        QCOMPARE(namesOf(window.oldRows().rows()), QStringList({"top.txt"}));
        return;
    }
    QCOMPARE(m_fixture->ui().cbboxOldFolder->currentText(), folder());
    // The folder holds two files, and a target leaves the old list: one target leaves one row, 1 +
    // 1, and two targets leave none, 0 + 2.
    QCOMPARE(int(namesOf(window.oldRows().rows()).size() + targets.size()), 2);
    // Each target has its row with a new name.
    QCOMPARE(int(window.newRows().size()), int(targets.size()));
}

void ProgramStartTest::firstStartOfACopy_data()
{
    QTest::addColumn<bool>("installed");
    QTest::newRow("installed") << true;
    QTest::newRow("beside its executable") << false;
}

// Goes through the start of a freshly placed copy: AppLocationsFor() finds the folders from the
// executable's place, PrepareSettingsFolder() readies them, and StartProgram() opens the window.
// It builds its own ProgramWindows, since the locations differ from those of the fixture, and
// borrows the fixture's head and dialogs.
void ProgramStartTest::firstStartOfACopy()
{
    QFETCH(bool, installed);
    QTemporaryDir prefix;
    QTemporaryDir config;
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    // Set before AppLocationsFor() runs, so the installed copy's settings land in the temporary
    // folder and not in that of the user running the tests.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString bin = prefix.path() + QStringLiteral("/bin");
    QVERIFY(QDir().mkpath(bin));
    // A prefix as the package or `cmake --install` leaves it, with the shipped settings files.
    if (installed) {
        QVERIFY(QDir().mkpath(prefix.path() + QStringLiteral("/share/applications")));
        QVERIFY(QDir().mkpath(prefix.path() + QStringLiteral("/share/zenkaru")));
        // Opening for writing creates the entry as an empty file; the test writes no content to
        // it.
        QFile entry(prefix.path() + QStringLiteral("/share/applications/org.zenkaru.zenkaru.desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        for (const char* name : {"Zenkaru.opt", "Zenkaru.fmt", "Zenkaru.his"}) {
            QVERIFY(QFile::copy(QStringLiteral(ZENKARU_SHIPPED_SETTINGS "/") + QLatin1String(name),
                                prefix.path() + QStringLiteral("/share/zenkaru/") + QLatin1String(name)));
        }
    }
    const AppLocations found = AppLocationsFor(bin);
    // The installed copy keeps its settings below the config folder, the other one beside its
    // executable. The trailing slash is part of the value, and the window title expected below is
    // built on it.
    const QString settings = installed ? config.path() + QStringLiteral("/zenkaru/") : bin + QLatin1Char('/');
    QCOMPARE(found.programFolder, settings);
    // The documents folder is replaced by the fixture's, so start-up lists known files; the other
    // two values stay as found.
    const AppLocations locations{found.programFolder, m_fixture->documents(), found.shippedSettingsFolder};
    if (!installed) {
        // As specified: both messages, and the built-in settings.
        m_fixture->dialogs()
            .expectMessageMatching(QStringLiteral("^オプション設定ファイル\r\n.*Zenkaru\\.opt がありません。"))
            .expectMessageMatching(QStringLiteral("^デフォルト変換設定ファイル \r\n.*Zenkaru\\.fmt がありません。"));
    }
    // The installed row queues no messages, so the shipped files must have reached the config
    // folder, empty until now, by the time start-up looks for them.
    PrepareSettingsFolder(locations, QSize(1280, 1024));
    {
        // The block destroys the windows before the folder is listed, so whatever closing them
        // writes is already there.
        ProgramWindows windows(m_fixture->head(), m_fixture->dialogs(), locations);
        StartProgram(windows, ParseProgramArguments({QStringLiteral("zenkaru")}));
        QCOMPARE(windows.main().windowTitle(),
                 installed ? QStringLiteral("Zenkaru - ") + settings + QStringLiteral("Zenkaru.fmt")
                           : QStringLiteral("Zenkaru - 初期値"));
        // Both options are on in the shipped Zenkaru.opt and off in the built-in settings, which
        // shows which of the two was used.
        QCOMPARE(m_fixture->head().options.ckboxSetWindow, installed);
        QCOMPARE(m_fixture->head().options.ckboxHistory, installed);
        QCOMPARE(windows.main().geometry().size(), QSize(764, 710));
        windows.main().close();
    }
    m_fixture->dialogs().verifyDone();
    // Zenkaru.dat is not among the three shipped files, so the program wrote it itself. For the
    // copy beside its executable the folder need not exist: listing a missing folder gives an
    // empty list.
    const QStringList expected =
        installed ? QStringList{"Zenkaru.dat", "Zenkaru.fmt", "Zenkaru.his", "Zenkaru.opt"} : QStringList{};
    QCOMPARE(QDir(config.path() + QStringLiteral("/zenkaru")).entryList(QDir::Files), expected);
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

void ProgramStartTest::notAFolder_data()
{
    QTest::addColumn<QString>("argument");
    QTest::newRow("missing") << "/no/such/folder";
    // An empty argument is not the same as none: it is refused with the message too.
    QTest::newRow("empty") << "";
    QTest::newRow("remote url") << "sftp://host/srv";
}

void ProgramStartTest::notAFolder()
{
    QFETCH(QString, argument);
    m_fixture->writeDefaultSettingsFiles();
    m_fixture->dialogs().expectMessage(QStringLiteral("指定されたフォルダがありません。"));
    startWith(argument);
    // Start-up as without the argument.
    QCOMPARE(namesOf(m_fixture->window().oldRows().rows()), QStringList({"top.txt"}));
    // The refused argument must not enter the folder history.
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
                          << "  zenkaru [FOLDER | FILE...]\n";
    QTest::newRow("short help after a folder") << "-h"
                                               << "使い方 / Usage:\n";
}

// Runs the built program with a folder in front of the option, so the option has to be found
// behind it.
void ProgramStartTest::printsWithoutADisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, expected);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these variables the program finds no display to connect to, so a clean exit shows
    // that the option was answered before one was needed.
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
    // Help is checked by one piece of its text, but the version line has to be the whole output.
    if (option == QStringLiteral("--version")) {
        QCOMPARE(output, expected);
    }
}

void ProgramStartTest::badCommandLine()
{
    // Said before the windowing system starts, so also without a display.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QLatin1String(name));
    }
    program.setProcessEnvironment(environment);
    // The valid folder in front does not save the command line: the unknown option ends the
    // program with status 2 and nothing on standard output.
    program.start(QStringLiteral(ZENKARU_PROGRAM), {folder(), QStringLiteral("--bogus")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 2);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    // Qt may warn first (no XDG_RUNTIME_DIR); the error is the end.
    const QString error = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(error.endsWith(
                 QStringLiteral("オプションが正しくありません: --bogus\n詳しくは zenkaru --help をご覧ください。\n")),
             qPrintable(error));
}

// Supplies main(), which runs the slots above. The .moc file has to be included after the class,
// because a Q_OBJECT class declared in a .cpp file gets its meta-object code that way.
QTEST_MAIN(ProgramStartTest)
#include "ProgramStart_test.moc"
