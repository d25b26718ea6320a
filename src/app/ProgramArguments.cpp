#include "app/ProgramArguments.h"

#include <QCommandLineParser>
#include <QDir>
#include <QUrl>

#include "ui/ProgramWindows.h"
#include "ui/TfrmMain.h"

namespace zenkaru {
namespace {

struct Options
{
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{QStringList{QStringLiteral("v"), QStringLiteral("version")}};
};

// "-platform" is one unknown option here, not eight short ones: "-reverse" must not read as -v.
bool parse(QCommandLineParser& parser, const Options& options, const QStringList& arguments)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(options.help);
    parser.addOption(options.version);
    return parser.parse(arguments);
}

} // namespace

ProgramArguments::Action EarlyAction(const QStringList& arguments)
{
    const Options options;
    QCommandLineParser parser;
    parse(parser, options, arguments); // unknown options are Qt's until QApplication has taken its own
    if (parser.isSet(options.help)) {
        return ProgramArguments::Action::Help;
    }
    if (parser.isSet(options.version)) {
        return ProgramArguments::Action::Version;
    }
    return ProgramArguments::Action::Start;
}

ProgramArguments ParseProgramArguments(const QStringList& arguments)
{
    ProgramArguments result;
    const Options options;
    QCommandLineParser parser;
    if (!parse(parser, options, arguments)) {
        result.action = ProgramArguments::Action::Error;
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty()) {
            result.error = parser.errorText();
            return result;
        }
        // As it was written: the parser has dropped its dashes.
        const QString shortForm = QLatin1Char('-') + unknown.front();
        result.error = QStringLiteral("オプションが正しくありません: ") +
                       (arguments.contains(shortForm) ? shortForm : QLatin1Char('-') + shortForm);
        return result;
    }
    if (parser.isSet(options.help)) {
        result.action = ProgramArguments::Action::Help;
        return result;
    }
    if (parser.isSet(options.version)) {
        result.action = ProgramArguments::Action::Version;
        return result;
    }
    const QStringList operands = parser.positionalArguments();
    if (operands.size() > 1) {
        result.action = ProgramArguments::Action::Error;
        result.error = QStringLiteral("引数が多すぎます: ") + operands[1];
        return result;
    }
    if (!operands.isEmpty()) {
        result.folder = FolderFromArgument(operands.front(), QDir::currentPath());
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
    if (path.isEmpty()) {
        return path;
    }
    return QDir::cleanPath(QDir(currentFolder).absoluteFilePath(path));
}

QString ProgramHelpText()
{
    return QStringLiteral(
        "zenkaru: 連番ソフト / Zenkaru, the batch file renamer\n"
        "\n"
        "使い方 / Usage:\n"
        "  zenkaru [FOLDER]\n"
        "  zenkaru --help | --version\n"
        "\n"
        "連番付加、置換、挿入など多機能型ファイル名一括変換ソフトです。FOLDER を指定すると、起動したあと\n"
        "それを変換元フォルダとして開きます（ファイルマネージャが渡す file:// の URL も使えます）。\n"
        "Renames many files at once by a pattern. With FOLDER, the program lists it as the source folder\n"
        "once it has started (a file:// URL, as file managers pass it, is taken too).\n"
        "\n"
        "オプション / Options:\n"
        "  -h, --help     このヘルプを表示します。 Show this help.\n"
        "  -v, --version  版数を表示します。 Show the version.\n"
        "  --             次の引数は FOLDER です。 The next argument is the FOLDER.\n"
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
        "  2  引数の誤り / bad command line\n"
        "\n"
        "コマンドライン版 / The command-line front end: zenkaru-cli --help\n");
}

QString ProgramVersionText()
{
    return QStringLiteral("zenkaru " ZENKARU_VERSION "\n");
}

void StartProgram(ProgramWindows& windows, const ProgramArguments& arguments)
{
    windows.main().show();
    if (arguments.folder) {
        windows.main().openStartFolder(*arguments.folder);
    }
}

} // namespace zenkaru
