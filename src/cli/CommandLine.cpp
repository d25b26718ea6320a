#include "cli/CommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "cli/SettingsFields.h"

namespace zenkaru {
namespace {

struct CommandForm
{
    const char* name;
    bool settings; // --format and --set
    bool dest;
    bool log;
    std::size_t minOperands;
    std::size_t maxOperands;
    const char* missingOperand;
    const char* synopsis;
    bool natural = false; // --natural
};

constexpr std::size_t kAny = static_cast<std::size_t>(-1);

constexpr std::array kCommands = {
    CommandForm{"list", true, false, false, 1, 1, "変換元フォルダを指定してください。",
                "zenkaru-cli list    [--format FILE] [--set FIELD=VALUE]... [--natural] FOLDER", true},
    CommandForm{"preview", true, true, false, 1, kAny, "変換元フォルダを指定してください。",
                "zenkaru-cli preview [--format FILE] [--set FIELD=VALUE]... [--natural] [--dest DIR] FOLDER [NAME...]",
                true},
    CommandForm{"check", true, true, false, 1, kAny, "変換元フォルダを指定してください。",
                "zenkaru-cli check   [--format FILE] [--set FIELD=VALUE]... [--natural] [--dest DIR] FOLDER [NAME...]",
                true},
    CommandForm{"run", true, true, true, 1, kAny, "変換元フォルダを指定してください。",
                "zenkaru-cli run     [--format FILE] [--set FIELD=VALUE]... [--natural] [--dest DIR] [--log FILE] "
                "FOLDER [NAME...]",
                true},
    CommandForm{"undo", false, false, false, 1, 1, "ログファイルを指定してください。", "zenkaru-cli undo    LOGFILE"},
    CommandForm{"save-format", true, false, false, 1, 1, "保存するファイルを指定してください。",
                "zenkaru-cli save-format [--format FILE] [--set FIELD=VALUE]... OUTFILE"},
};

bool isHelp(std::string_view arg)
{
    return arg == "--help" || arg == "-h";
}

// Stores one option's value; returns an empty text or the usage error.
std::string takeOption(const CommandForm& form, std::string_view name, std::string value, CommandLine& line)
{
    const std::string option = "--" + std::string(name);
    auto once = [&](std::optional<std::string>& slot) -> std::string {
        if (slot) {
            return option + " は一度だけ指定できます。";
        }
        slot = std::move(value);
        return {};
    };
    if (name == "set" && form.settings) {
        line.assignments.push_back(std::move(value));
        return {};
    }
    if (name == "format" && form.settings) {
        return once(line.formatFile);
    }
    if (name == "dest" && form.dest) {
        return once(line.destFolder);
    }
    if (name == "log" && form.log) {
        return once(line.logFile);
    }
    return std::string(form.name) + " では使えないオプションです: " + option;
}

} // namespace

std::string ParseCommandLine(const std::vector<std::string>& args, CommandLine& line)
{
    line = {};
    if (!args.empty() && isHelp(args.front())) {
        line.help = true;
        return {};
    }
    if (args.empty()) {
        return "コマンドを指定してください。";
    }
    const auto form =
        std::find_if(kCommands.begin(), kCommands.end(), [&](const CommandForm& f) { return args.front() == f.name; });
    if (form == kCommands.end()) {
        return "コマンドが正しくありません: " + args.front();
    }
    line.command = form->name;

    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument is a placeholder NAME, never an option.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            line.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (isHelp(arg)) {
            line.help = true;
            return {};
        }
        if (arg.compare(0, 2, "--") != 0) {
            return "オプションが正しくありません: " + arg;
        }
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        if (name == "natural" && equals == std::string::npos) {
            if (!form->natural) {
                return std::string(form->name) + " では使えないオプションです: " + arg;
            }
            line.natural = true;
            continue;
        }
        if (name != "format" && name != "set" && name != "dest" && name != "log") {
            return "オプションが正しくありません: " + arg;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return "--" + name + " の値を指定してください。";
        }
        if (std::string error = takeOption(*form, name, std::move(value), line); !error.empty()) {
            return error;
        }
    }

    if (line.operands.size() < form->minOperands) {
        return form->missingOperand;
    }
    if (line.operands.size() > form->maxOperands) {
        return "引数が多すぎます: " + line.operands[form->maxOperands];
    }
    return {};
}

std::string HelpText()
{
    std::string text = "zenkaru-cli: 連番ソフトのコマンドライン版 / the command-line front end of Zenkaru\n\n"
                       "使い方 / Usage:\n";
    for (const CommandForm& form : kCommands) {
        text += "  " + std::string(form.synopsis) + "\n";
    }
    text += R"(
コマンド / Commands:
  list         変換元リストを名前順に表示します（名前、サイズ、種類、作成日時、更新日時をタブ区切り）。
               Print the source list sorted by name: the five columns, tab-separated.
  preview      変換後の名前、作成日時、更新日時、状態をタブ区切りで表示します。ファイルは変更しません。
               状態は変換できる行では空、できない行では duplicate（他の行と同じ名前）、
               exists（その名前が既にあり、動かない）、invalid（使えない名前）、too-long（255 バイト超）。
               Print the new name, creation and modification text and state of each target; touches
               nothing. The state is empty, or why the row cannot be converted: duplicate, exists,
               invalid, too-long.
  check        変換できない行だけを、変換前の名前、変換後の名前、状態のタブ区切りで表示します。
               Print only the rows that cannot be converted: old name, new name and state.
  run          変換処理を行い、ログの各行と結果を表示します。
               Convert, then print each log line and the summary.
  undo         ログファイルの変換を元に戻します（最後の行から）。
               Reverse the run recorded in a log file, last row first.
  save-format  変換設定を .fmt ファイルに保存します。
               Write the conversion settings as a .fmt file.

オプション / Options:
  --format FILE      変換設定ファイル (.fmt) を読み込みます。 Load a .fmt file over the initial values.
  --set FIELD=VALUE  変換設定の項目を一つ設定します（指定した順に）。 Set one field, in the order given.
  --dest DIR         変換先フォルダ（省略時は FOLDER）。 Destination folder, FOLDER when not given.
  --log FILE         ログファイルを保存します。 Save the log file there.
  --natural          名前の中の数字を数として並べます（img_2 が img_10 の前）。
                     Sort the source list with runs of digits as numbers (img_2 before img_10).
  --help             このヘルプを表示します。 Show this help.
  --                 以降の引数はすべて NAME です。 Every later argument is a NAME.

NAME: 変換対象のファイル名を順に指定します。'' は空行（番号だけ進む行）です。
      NAME を省略すると、変換元リストの全行が名前順で対象になります。
      The target names in order; '' is a placeholder row. Without NAMEs every row of the
      source list (filtered by cbboxExt and ckboxDspFld) is a target, sorted by name.
      cbboxExt に ; を含めると種類の一覧になります（jpg;png）。 With ";" cbboxExt lists several kinds.
      The log keeps FOLDER as given: give an absolute path to undo from another folder.

終了コード / Exit status:
  0  すべて成功 / everything done
  1  一部のファイルが失敗、preview と check では変換できない行がある
     some files failed; for preview and check, some rows cannot be converted
  2  引数・設定・入力ファイルの誤り（何も変更していません） / bad arguments or input, nothing changed

変換設定の項目 / Fields (--set FIELD=VALUE; テキスト項目は値のまま / text fields take any text):
)";
    for (const SettingsField& field : SettingsFields()) {
        std::string row = "  " + std::string(field.name);
        row.resize(std::max<std::size_t>(row.size() + 1, 17), ' ');
        std::string range = FieldRangeText(field);
        row += range.empty() ? "text" : range;
        row.resize(std::max<std::size_t>(row.size() + 1, 29), ' ');
        row += field.caption;
        text += row + "\n";
        if (field.items != nullptr) {
            text += std::string(29, ' ') + field.items + "\n";
        }
    }
    return text;
}

} // namespace zenkaru
