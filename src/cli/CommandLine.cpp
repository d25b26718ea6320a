/*
 * Checks a command line against two tables and writes the help text from the same command table.
 * ParseCommandLine picks the command first, as its row decides which options are allowed, then
 * goes through the arguments once, filling `line` and stopping at the first error. Rules that join
 * several arguments, such as --force needing --log, are checked after that pass, so options and
 * operands may come in any order. Errors are returned as text, with an empty text for success.
 * File names and field assignments are only stored here, not opened or checked.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/SettingsFields.h"

namespace zenkaru {
namespace {

// The options each command takes.
enum Option : unsigned {
    // Each option has a bit of its own, so a command's options are joined with | and one of them
    // is tested with &. A new option needs a free bit, a row in kOptions and a case in
    // takeOption().
    kFormat = 1 << 0,
    kSet = 1 << 1,
    kDest = 1 << 2,
    kLog = 1 << 3,
    kForce = 1 << 4,
    kLast = 1 << 5,
    kNul = 1 << 6,
    kNatural = 1 << 7,
    kStrictOrder = 1 << 8,
    kAll = 1 << 9,
    kWait = 1 << 10,
    kOrder = 1 << 11,
    kDateFormat = 1 << 12,
};

// One accepted spelling. `takesValue` decides whether the parser fetches a value, from behind "="
// or from the next argument, or refuses one.
struct OptionForm
{
    const char* name; // as written, "--log" or "-z"
    Option option;
    bool takesValue;
};

// Names are compared whole, so a shortened "--form" is unknown. Help is not in this table because
// isHelp() catches it earlier.
constexpr std::array kOptions = {
    OptionForm{"--format", kFormat, true},
    OptionForm{"--set", kSet, true},
    OptionForm{"--dest", kDest, true},
    OptionForm{"--log", kLog, true},
    OptionForm{"--force", kForce, false},
    OptionForm{"--last", kLast, false},
    OptionForm{"-z", kNul, false},
    OptionForm{"--natural", kNatural, false},
    OptionForm{"--strict-order", kStrictOrder, false},
    OptionForm{"--all", kAll, false},
    OptionForm{"--wait", kWait, false},
    OptionForm{"--order", kOrder, true},
    OptionForm{"--date-format", kDateFormat, true},
};

// The rules for one command. The operand limits are inclusive, and `missingOperand` is the whole
// message returned when there are fewer than `minOperands`.
struct CommandForm
{
    const char* name;
    unsigned options;
    std::size_t minOperands;
    std::size_t maxOperands;
    const char* missingOperand;
    const char* synopsis;
};

// The largest size_t, so the test for too many operands cannot succeed for a command without an
// upper limit.
constexpr std::size_t kAny = static_cast<std::size_t>(-1);

// The order of the rows is the order of the usage lines in the help. Each synopsis is plain text,
// so a change to an option mask has to be made there by hand too. undo has a minimum of 0 because
// --last can stand in for the log file; ParseCommandLine checks that pair itself.
constexpr std::array kCommands = {
    CommandForm{"list", kFormat | kSet | kNatural | kAll | kNul, 1, 1, "変換元フォルダを指定してください。",
                "zenkaru-cli list    [--format FILE] [--set FIELD=VALUE]... [--natural] [--all] [-z] FOLDER"},
    CommandForm{"preview", kFormat | kSet | kNatural | kAll | kDest | kNul | kOrder | kDateFormat, 1, kAny,
                "変換元フォルダを指定してください。",
                "zenkaru-cli preview [--format FILE] [--set FIELD=VALUE]... [--natural] [--all] [--order ORDER] "
                "[--date-format PATTERN] [--dest DIR] [-z] FOLDER [NAME...]"},
    CommandForm{"check", kFormat | kSet | kNatural | kAll | kDest | kNul | kOrder | kDateFormat, 1, kAny,
                "変換元フォルダを指定してください。",
                "zenkaru-cli check   [--format FILE] [--set FIELD=VALUE]... [--natural] [--all] [--order ORDER] "
                "[--date-format PATTERN] [--dest DIR] [-z] FOLDER [NAME...]"},
    CommandForm{"run",
                kFormat | kSet | kNatural | kAll | kDest | kLog | kForce | kStrictOrder | kOrder | kDateFormat | kWait, 1,
                kAny, "変換元フォルダを指定してください。",
                "zenkaru-cli run     [--format FILE] [--set FIELD=VALUE]... [--natural] [--all] [--strict-order] "
                "[--order ORDER] [--date-format PATTERN] [--wait] [--dest DIR] [--log FILE [--force]] FOLDER "
                "[NAME...]"},
    CommandForm{"undo", kLast | kStrictOrder | kWait, 0, 1, "ログファイルを指定してください。",
                "zenkaru-cli undo    [--strict-order] [--wait] LOGFILE | --last"},
    CommandForm{"history", kNul, 0, 0, "", "zenkaru-cli history [-z]"},
    CommandForm{"save-format", kFormat | kSet, 1, 1, "保存するファイルを指定してください。",
                "zenkaru-cli save-format [--format FILE] [--set FIELD=VALUE]... OUTFILE"},
};

// Kept apart from the option table so that every command takes help without listing it in its
// mask.
bool isHelp(std::string_view arg)
{
    return arg == "--help" || arg == "-h";
}

// Stores one option's value; returns an empty text or the usage error.
std::string takeOption(const OptionForm& option, std::string value, CommandLine& line)
{
    // For options that may be given once. The slot being set is what counts, not its text:
    // "--dest=" stores an empty folder name, and a second --dest is still refused. The value is
    // moved only when it is accepted.
    auto once = [&](std::optional<std::string>& slot) -> std::string {
        if (slot) {
            return std::string(option.name) + " は一度だけ指定できます。";
        }
        slot = std::move(value);
        return {};
    };
    switch (option.option) {
    case kFormat:
        return once(line.formatFile);
    case kSet:
        // May be repeated. The order is kept, as the help promises that fields are set in the
        // order given.
        line.assignments.push_back(std::move(value));
        return {};
    case kDest:
        return once(line.destFolder);
    case kLog:
        return once(line.logFile);
    case kForce:
        line.force = true;
        return {};
    case kLast:
        line.last = true;
        return {};
    case kNul:
        line.nulTerminated = true;
        return {};
    case kNatural:
        line.natural = true;
        return {};
    case kStrictOrder:
        line.strictOrder = true;
        return {};
    case kAll:
        line.all = true;
        return {};
    case kWait:
        line.wait = true;
        return {};
    case kOrder:
        // The value is checked before it is stored, so `line.order` gets only one of these three
        // words. Unlike the options that go through once(), a repeat is allowed and the last one
        // holds: "--order name --order taken" leaves taken.
        if (value != "taken" && value != "name" && value != "natural") {
            return "--order の値は taken, name, natural のどれかです: " + value;
        }
        line.order = std::move(value);
        return {};
    case kDateFormat:
        return once(line.dateFormat);
    }
    return {};
}

} // namespace

std::string ParseCommandLine(const std::vector<std::string>& args, CommandLine& line)
{
    // Clears what an earlier call left, so one object can be used again. After an error, `line`
    // holds whatever was read up to that point.
    line = {};
    // Help in place of a command. Further arguments are not looked at.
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
    // Set before the loop, so the command is known even when help is asked for after it.
    line.command = form->name;

    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument is a placeholder NAME, never an option.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            // A lone "-" lands here too, being shorter than two characters. Reading goes on
            // afterwards, so options may follow operands: "list DIR -z" works.
            line.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            // Only the first "--" is dropped. A second one is an operand, as is a file named
            // "--help" after it.
            optionsEnded = true;
            continue;
        }
        // Ends parsing at once with success, so neither later arguments nor absent operands
        // matter: "list --help --bogus" shows help, while "list --bogus --help" has already failed
        // on the unknown option.
        if (isHelp(arg)) {
            line.help = true;
            return {};
        }
        // Only the first "=" divides, so "--set=cbboxExt=jpg" gives the name "--set" and the value
        // "cbboxExt=jpg". A one-dash argument is not divided: "-z=1" is looked up whole and found
        // unknown. Without "=", npos makes substr take the whole argument.
        const std::size_t equals = arg.compare(0, 2, "--") == 0 ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, equals);
        const auto option =
            std::find_if(kOptions.begin(), kOptions.end(), [&](const OptionForm& o) { return name == o.name; });
        if (option == kOptions.end()) {
            return "オプションが正しくありません: " + arg;
        }
        // Separate from the unknown case, so the message can say that the option exists but not
        // for this command, as with "list --log x".
        if ((form->options & option->option) == 0) {
            return std::string(form->name) + " では使えないオプションです: " + name;
        }
        std::string value;
        if (!option->takesValue) {
            // A flag with a value is an error, not silently accepted: "--force=yes" does not
            // switch it on.
            if (equals != std::string::npos) {
                return "オプションが正しくありません: " + arg;
            }
        } else if (equals != std::string::npos) {
            // Text after "=" may be empty, which still counts as a value given.
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it looks like, even with a leading dash: "--dest
            // -z" sets the folder to "-z". Moving `i` on keeps it from being read again as an
            // option or operand.
            value = args[++i];
        } else {
            return name + " の値を指定してください。";
        }
        if (std::string error = takeOption(*option, std::move(value), line); !error.empty()) {
            return error;
        }
    }

    // Exactly one of log file and --last must be there. This waits until the loop is over because
    // either may come first.
    if (line.command == "undo") {
        if (line.last && !line.operands.empty()) {
            return "ログファイルと --last は同時に指定できません。";
        }
        if (!line.last && line.operands.empty()) {
            return "ログファイルか --last を指定してください。";
        }
    }
    // --force only says that an existing log may be replaced, so without --log it has nothing to
    // act on.
    if (line.force && !line.logFile) {
        return "--force は --log と一緒に指定してください。";
    }
    // For undo and history the minimum is 0, so their `missingOperand` texts are not returned from
    // here.
    if (line.operands.size() < form->minOperands) {
        return form->missingOperand;
    }
    if (line.operands.size() > form->maxOperands) {
        // Names the first surplus operand. For "list A B" the maximum is 1, so index 1 is B; the
        // test above guarantees that the index exists.
        return "引数が多すぎます: " + line.operands[form->maxOperands];
    }
    return {};
}

std::string HelpText()
{
    std::string text = "zenkaru-cli: 連番ソフトのコマンドライン版 / the command-line front end of Zenkaru\n\n"
                       "使い方 / Usage:\n";
    // Built from the command table, so a new row there appears in the usage without further work.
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
  run          変換処理を行い、ログの各行と結果を表示します。変換できない行は何も変更せずに
               失敗とし、名前の入れ替えや連鎖（p001..p003 を 2 から付け直すなど）は安全な順序で
               変換します。ログは対象の順に一行ずつです。
               Convert, then print each log line and the summary. Rows that cannot be converted
               fail untouched; swaps and chains run in an order in which they succeed. The log
               holds one row per target, in list order.
  undo         ログファイルの変換を元に戻します。--last は最後の変換を元に戻します。
               元に戻す手順も一つずつ記録するので、途中で止まった undo はもう一度実行すると
               続きから元に戻します（戻したファイルを二度動かすことはありません）。
               Reverse the run recorded in a log file (a run's own log step by step from its
               last, a saved log as one plan so that chains and swaps come back); --last: the
               newest run of the history that is not undone yet. Each step is recorded ahead,
               so an undo that was stopped continues where it stopped when run again, and a
               log that is undone already is refused.
  history      記録された変換を古い順に表示します（日時、変換元フォルダ、処理対象、変換済、
               未変換、状態、ログファイルをタブ区切り）。状態は 完了、中止、記録途中、
               元に戻し済み、一部元に戻し済み(戻したファイル/処理対象)。
               List the recorded runs, oldest first by their start: time, source folder, rows,
               converted, failed, state and log file, tab-separated; -z ends each with NUL.
  save-format  変換設定を .fmt ファイルに保存します。
               Write the conversion settings as a .fmt file.

オプション / Options:
  --format FILE      変換設定ファイル (.fmt) を読み込みます。 Load a .fmt file over the initial values.
  --set FIELD=VALUE  変換設定の項目を一つ設定します（指定した順に）。 Set one field, in the order given.
  --dest DIR         変換先フォルダ（省略時は FOLDER）。 Destination folder, FOLDER when not given.
  --log FILE         変換ログをそこに記録します（省略時は履歴フォルダ）。すでにあるファイルには書きません。
                     Record the run's log there, as it goes (default: the history folder,
                     $XDG_STATE_HOME/zenkaru/runs). An existing file is never written over...
  --force            ...except an older run log named by --log. ただし --log の古い変換ログは上書きします。
  -z                 各行を改行でなく NUL で終えます（名前はそのままのバイト）。
                     End each record with NUL instead of a line feed; names stay byte-exact.
  --natural          名前の中の数字を数として並べます（img_2 が img_10 の前）。
                     Sort the source list with runs of digits as numbers (img_2 before img_10).
  --all              隠しファイル（名前が . で始まるもの）も一覧に入れます。
                     List hidden files (names starting with ".") too; a hidden folder never.
  --strict-order     一行ずつ対象の順に変換します（元に戻すときは最後の行から）。
                     Convert row by row in list order; undo from the last row to the first.
  --wait             同じフォルダや変換ログを別の処理が使用中なら、終わるのを待ちます。
                     Wait while another run or undo works on the same folder or log
                     (without it, refuse at once naming that process).
  --order ORDER      対象の順: taken 撮影日時順（同じ日時は名前順）、name 名前順、natural 数を数として名前順。
                     Order of the targets: taken (shooting date, ties by name), name, natural.
                     NAMEs given keep their order unless --order is given.
  --date-format PATTERN
                     <撮影日時> <更新日時> <作成日時> を書く日付の形（既定 yyyymmdd）。
                     The pattern the date tokens are written by (default yyyymmdd): yyyy yy mm dd
                     hh nn ss, ee gg for the Japanese era.
  --help             このヘルプを表示します。 Show this help.
  --                 以降の引数はすべて NAME です。 Every later argument is a NAME.

NAME: 変換対象のファイル名を順に指定します。'' は空行（番号だけ進む行）です。
      NAME を省略すると、変換元リストの全行が名前順で対象になります。
      The target names in order; '' is a placeholder row. Without NAMEs every row of the
      source list (filtered by cbboxExt and ckboxDspFld, hidden files left out unless
      --all) is a target, sorted by name.
      cbboxExt に ; を含めると種類の一覧になります（jpg;png）。 With ";" cbboxExt lists several kinds.
      The log holds absolute paths, so it undoes from any folder.
      On a terminal, control characters in names print as "?"; piped output is byte-exact.

終了コード / Exit status:
  0  すべて成功 / everything done
  1  一部のファイルが失敗、preview と check では変換できない行がある
     some files failed; for preview and check, some rows cannot be converted
  2  引数・設定・入力ファイルの誤り（何も変更していません） / bad arguments or input, nothing changed
  130 SIGINT か SIGTERM で中止（その時の行まで記録され、元に戻せます）
     stopped by SIGINT or SIGTERM after the current row; the run is recorded and can be undone

変換設定の項目 / Fields (--set FIELD=VALUE; テキスト項目は値のまま / text fields take any text):
)";
    // The field rows come from the same kind of table, SettingsFields(), so their number and order
    // follow it.
    for (const SettingsField& field : SettingsFields()) {
        std::string row = "  " + std::string(field.name);
        // Pads to column 17 but leaves at least one space after a long name: "  cbboxExt" has 10
        // characters and grows to 17, while a row of 20 would grow to 21. The row is never cut,
        // since the new size is always larger than the old.
        row.resize(std::max<std::size_t>(row.size() + 1, 17), ' ');
        std::string range = FieldRangeText(field);
        // A field without a range text is one that takes any text.
        row += range.empty() ? "text" : range;
        // The same padding again, now to column 29, where the captions start.
        row.resize(std::max<std::size_t>(row.size() + 1, 29), ' ');
        row += field.caption;
        text += row + "\n";
        if (field.items != nullptr) {
            // The 29 spaces set the list of choices under the caption. They must match the column
            // above if that is changed.
            text += std::string(29, ' ') + field.items + "\n";
        }
    }
    return text;
}

} // namespace zenkaru
