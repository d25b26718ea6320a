/*
 * Turns the arguments into an action with a list of absolute paths, and carries that result out on
 * the windows. The same parser serves two passes: ParseEarlyArguments first drops Qt's own options
 * by itself, while ParseProgramArguments expects them to be gone already. Parsing only fills a
 * ProgramArguments and prints nothing, so the caller chooses the stream and the exit status. Once
 * the application object exists, PrepareSettingsFolder fills the settings folder and StartProgram
 * then shows the window and hands it the paths.
 */
#include "app/ProgramArguments.h"

#include <cstdio>

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "run/ErrorReason.h"
#include "storage/SettingsSeed.h"
#include "storage/WindowFile.h"
#include "ui/AppLocations.h"
#include "ui/ProgramWindows.h"
#include "ui/TfrmMain.h"

namespace zenkaru {
namespace {

// Keeps the option objects together so that those registered in parse() are the ones asked for
// with isSet() afterwards.
struct Options
{
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{QStringList{QStringLiteral("v"), QStringLiteral("version")}};
};

// "-platform" is one unknown option here, not eight short ones: "-reverse" must not read as -v.
bool parse(QCommandLineParser& parser, const Options& options, const QStringList& arguments)
{
    // Must be set before parse() runs. The one-letter names still work, as "-h" is then looked up
    // as the name "h", but "-hv" is one unknown option and not two flags.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(options.help);
    parser.addOption(options.version);
    // parse() reports a failure through its result, where process() would print a message and end
    // the program itself.
    return parser.parse(arguments);
}

// Qt's options as QGuiApplication, QApplication and the X11 plugin take them, those followed by a
// value first; Qt also takes them with two dashes, and a few as -option=value.
QStringList withoutQtOptions(const QStringList& arguments)
{
    // The names stand without dashes because they are compared after one or two dashes have been
    // cut off.
    static const QStringList withValue = {QStringLiteral("platform"),
                                          QStringLiteral("platformpluginpath"),
                                          QStringLiteral("platformtheme"),
                                          QStringLiteral("plugin"),
                                          QStringLiteral("qwindowgeometry"),
                                          QStringLiteral("qwindowicon"),
                                          QStringLiteral("qwindowtitle"),
                                          QStringLiteral("session"),
                                          QStringLiteral("display"),
                                          QStringLiteral("geometry"),
                                          QStringLiteral("name"),
                                          QStringLiteral("title"),
                                          QStringLiteral("style"),
                                          QStringLiteral("stylesheet"),
                                          QStringLiteral("visual")};
    static const QStringList flags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                      QStringLiteral("nograb"),  QStringLiteral("dograb"),
                                      QStringLiteral("sync"),    QStringLiteral("testability")};
    // The program's name is carried over unchecked, since QCommandLineParser skips the first
    // element of its list.
    QStringList kept = arguments.mid(0, 1);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) {
            // The "--" itself is kept as well, so the parser also takes everything after it as
            // operands, even a file named "-style".
            kept.append(arguments.mid(i)); // operands only from here
            break;
        }
        // Stays empty for an operand and for a lone "-", and both are then kept as they are.
        // "-style=Fusion" gives "style=Fusion" here and "style" in `withoutValue`, so it is
        // dropped as one argument.
        const QString option = argument.startsWith(QLatin1String("--")) ? argument.mid(2)
                               : argument.startsWith(QLatin1Char('-'))  ? argument.mid(1)
                                                                        : QString();
        const QString withoutValue = option.section(QLatin1Char('='), 0, 0);
        if (option.isEmpty()) {
            kept.append(argument);
        } else if (withValue.contains(option)) {
            // Steps over the value too: "-platform offscreen" removes both arguments. If the value
            // is absent, the index merely passes the end and the loop stops.
            ++i;
        } else if (flags.contains(option) || option.startsWith(QLatin1String("qmljsdebugger=")) ||
                   (option.contains(QLatin1Char('=')) && withValue.contains(withoutValue))) {
            // Flags must match as a whole: "-reverse" is dropped, but "-reverse=1" is kept and the
            // parser then reports it as unknown.
            continue;
        } else {
            // Anything not known as Qt's stays in the list, including misspelt options, so that
            // the parser can reject them.
            kept.append(argument);
        }
    }
    return kept;
}

} // namespace

// Going through the same parser as the later pass gives both the same messages and the same rules
// for paths.
ProgramArguments ParseEarlyArguments(const QStringList& arguments)
{
    return ParseProgramArguments(withoutQtOptions(arguments));
}

ProgramArguments::Action EarlyAction(const QStringList& arguments)
{
    return ParseEarlyArguments(arguments).action;
}

ProgramArguments ParseProgramArguments(const QStringList& arguments)
{
    ProgramArguments result;
    const Options options;
    QCommandLineParser parser;
    // A parse error is looked at before the flags, so "--help --bogus" is an error and prints no
    // help.
    if (!parse(parser, options, arguments)) {
        result.action = ProgramArguments::Action::Error;
        const QStringList unknown = parser.unknownOptionNames();
        // A failure without an unknown name is another kind of mistake, such as a value given to a
        // flag ("--help=1"); the parser's own text describes it.
        if (unknown.isEmpty()) {
            result.error = parser.errorText();
            return result;
        }
        // As it was written: the parser has dropped its dashes.
        const QString shortForm = QLatin1Char('-') + unknown.front();
        // Only the first unknown option is named. If "-foo" is among the arguments it is shown
        // that way; otherwise, as for "--foo", a second dash is put in front.
        result.error = QStringLiteral("オプションが正しくありません: ") +
                       (arguments.contains(shortForm) ? shortForm : QLatin1Char('-') + shortForm);
        return result;
    }
    // Help is asked for first, so it wins when both flags are given. In either case `paths` stays
    // empty.
    if (parser.isSet(options.help)) {
        result.action = ProgramArguments::Action::Help;
        return result;
    }
    if (parser.isSet(options.version)) {
        result.action = ProgramArguments::Action::Version;
        return result;
    }
    // Paths are fixed against the current folder now, so later code does not depend on it. Their
    // order is that of the command line.
    for (const QString& operand : parser.positionalArguments()) {
        result.paths.append(FolderFromArgument(operand, QDir::currentPath()));
    }
    return result;
}

QString FolderFromArgument(const QString& argument, const QString& currentFolder)
{
    QString path = argument;
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(argument);
        if (url.isLocalFile()) {
            path = url.toLocalFile();
        }
    }
    // Joined to the current folder, an empty path would name that folder itself, so it is returned
    // empty instead.
    if (path.isEmpty()) {
        return path;
    }
    // An absolute path passes through absoluteFilePath unchanged. cleanPath then resolves the
    // dots: "../b" from "/home/a" gives "/home/b". Nothing here looks at whether the path exists.
    return QDir::cleanPath(QDir(currentFolder).absoluteFilePath(path));
}

QString ProgramHelpText()
{
    return QStringLiteral(
        "zenkaru: 連番ソフト / Zenkaru, the batch file renamer\n"
        "\n"
        "使い方 / Usage:\n"
        "  zenkaru [FOLDER | FILE...]\n"
        "  zenkaru --help | --version\n"
        "\n"
        "連番付加、置換、挿入など多機能型ファイル名一括変換ソフトです。FOLDER を指定すると、起動したあと\n"
        "それを変換元フォルダとして開きます。FILE を指定すると、そのフォルダを開いて、指定した順にそれらの\n"
        "ファイルを変換対象リストに入れます（ファイルはすべて同じフォルダのもの）。ファイルマネージャが\n"
        "渡す file:// の URL も使えます。\n"
        "Renames many files at once by a pattern. With FOLDER, the program lists it as the source folder\n"
        "once it has started. With FILEs (all of one folder), it lists their folder and puts exactly those\n"
        "files into the target list, in the order given. A file:// URL, as file managers pass it, is taken\n"
        "too.\n"
        "\n"
        "オプション / Options:\n"
        "  -h, --help     このヘルプを表示します。 Show this help.\n"
        "  -v, --version  版数を表示します。 Show the version.\n"
        "  --             以降の引数は FOLDER か FILE です。 Every later argument is a FOLDER or FILE.\n"
        "  Qt の標準オプション（-platform、-style など）も使えます。\n"
        "  Qt's own options (-platform, -style...) are taken too.\n"
        "\n"
        "設定ファイル / Files:\n"
        "  Zenkaru.opt, Zenkaru.dat, Zenkaru.fmt, Zenkaru.his, Zenkaru.cfg\n"
        "      プログラムのフォルダに書き込めて、インストールしたものでないとき（持ち運び用のコピー）は\n"
        "      そこに、それ以外は $XDG_CONFIG_HOME/zenkaru/（~/.config/zenkaru/）に置きます。\n"
        "      Beside the program when its folder can be written to and it was not installed (a portable\n"
        "      copy), else in $XDG_CONFIG_HOME/zenkaru/ (~/.config/zenkaru/).\n"
        "\n"
        "終了コード / Exit status:\n"
        "  0  正常終了 / the program ended\n"
        "  2  引数の誤り（表示がなくても） / bad command line (also without a display)\n"
        "\n"
        "コマンドライン版 / The command-line front end: zenkaru-cli --help\n");
}

QString ProgramVersionText()
{
    // ZENKARU_VERSION has to be a macro that expands to a string literal, because it is joined to
    // its neighbours at compile time.
    return QStringLiteral("zenkaru " ZENKARU_VERSION "\n");
}

void PrepareSettingsFolder(const AppLocations& locations, const QSize& screen)
{
    const std::string folder = locations.programFolder.toStdString();
    // Without a screen the window comes up at the top left.
    const QSize size = screen.isValid() ? screen : QSize(kDefaultWindowWidth, kDefaultWindowHeight);
    // An error code of zero counts as false, so the body runs only on failure. It prints and
    // returns normally; the caller is not told.
    if (const std::error_code error =
            SeedSettingsFolder(locations.shippedSettingsFolder.toStdString(), folder, size.width(), size.height())) {
        std::fprintf(stderr, "zenkaru: %s: 設定ファイルを用意できません: %s\n", folder.c_str(),
                     ErrorReasonText(error).c_str());
    }
}

void StartProgram(ProgramWindows& windows, const ProgramArguments& arguments)
{
    windows.main().show();
    // One argument that is no file is the FOLDER, with its message when it is not there either.
    if (arguments.paths.size() == 1 && !QFileInfo(arguments.paths.front()).isFile()) {
        windows.main().openStartFolder(arguments.paths.front());
    } else if (!arguments.paths.isEmpty()) {
        // Reached by a single regular file and by two or more paths of whatever kind. With no
        // paths neither branch runs and the window is just shown.
        windows.main().openFiles(arguments.paths);
    }
}

} // namespace zenkaru
