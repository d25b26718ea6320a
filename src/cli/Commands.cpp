#include "cli/Commands.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/CommandLine.h"
#include "cli/SettingsFields.h"
#include "engine/NameMessages.h"
#include "engine/NewNameBuilder.h"
#include "engine/RunPlan.h"
#include "engine/SourceList.h"
#include "engine/TimeStampRules.h"
#include "platform/Clock.h"
#include "platform/FolderListing.h"
#include "platform/WholeFile.h"
#include "run/ConversionRun.h"
#include "run/ResultLog.h"
#include "run/RunMessages.h"
#include "run/Undo.h"
#include "storage/FormatFile.h"
#include "storage/RecordFile.h"

namespace zenkaru {
namespace {

constexpr const char* kHelpHint = "詳しくは zenkaru-cli --help をご覧ください。";

// Ends a command early. A usage error also points at --help.
struct CommandError
{
    std::string message;
    int exitStatus = kExitBadInput;
    bool usage = false;
};

CommandError usageError(std::string message)
{
    return {std::move(message), kExitBadInput, true};
}

// The program's own messages name the file on the line before them, as the window's folder
// messages do; the system's reason, when there is one, follows them.
std::string aboutFile(const std::string& path, const std::string& message, std::error_code reason = {})
{
    return path + "\n" + message + (reason ? "\n" + reason.message() : std::string());
}

std::string timeFieldsMessage(const TimeFieldsError& error)
{
    const DateTimeFields& f = error.fields;
    return std::string(error.row == TimeStampRow::Creation ? "作成日時の変更" : "更新日時の変更") + ": " +
           std::to_string(f.year) + "/" + std::to_string(f.month) + "/" + std::to_string(f.day) + " " +
           std::to_string(f.hour) + ":" + std::to_string(f.minute) + ":" + std::to_string(f.second) +
           " は正しい日付と時刻ではありません。";
}

// Messages and log lines are held with "\r\n" line breaks; a terminal gets "\n".
std::string terminalLines(std::string text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        result += text[i];
    }
    return result;
}

struct Session
{
    ConversionSettings settings;
    ExtraSettings extra;
    NewTimes times;
};

// The window as the user leaves it: initial values, the loaded file, each field set in turn,
// then "設定反映".
Session buildSession(const CommandLine& line)
{
    Session session;
    session.extra.naturalOrder = line.natural;
    if (line.formatFile) {
        // ReadWriteFormatFile's load, keeping the reason a file could not be read.
        std::array<std::uint8_t, kFormatFileSize> record{};
        std::size_t read = 0;
        const std::error_code error = ReadRecordFile(*line.formatFile, record, read);
        if (error || !LoadConversionSettings(std::span(record).first(read), session.settings)) {
            throw CommandError{
                aboutFile(*line.formatFile, "エラーが発生しました。\n変換設定データを読み込めません。", error)};
        }
        RunTimeStampClicks(session.settings, Clock::now());
    }
    for (const std::string& assignment : line.assignments) {
        if (std::string error = SetSettingsField(session.settings, session.extra, assignment, Clock::now());
            !error.empty()) {
            throw usageError(std::move(error));
        }
    }
    if (const std::optional<TimeFieldsError> error = ApplyTimeFields(session.settings, session.times)) {
        throw CommandError{timeFieldsMessage(*error)};
    }
    return session;
}

// Whether the log can be written there, told before the run; the write itself comes after it.
std::error_code checkLogPlace(const std::string& path)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return {errno, std::generic_category()};
    }
    return {};
}

void requireFolder(const std::string& folder, const char* emptyMessage)
{
    if (folder.empty()) {
        throw CommandError{emptyMessage};
    }
    if (const std::error_code error = CheckFolder(folder)) {
        throw CommandError{aboutFile(folder, "指定されたフォルダがありません。", error)};
    }
}

// Every entry of a folder that passes the filter, in enumeration order.
std::vector<FileEntry> listFolder(const std::string& folder, const std::string& extFilter, bool showFolders)
{
    std::vector<FileEntry> rows;
    if (const std::error_code error = ListOldFolder(folder, extFilter, showFolders, rows)) {
        throw CommandError{aboutFile(folder, "フォルダを読み込めません。", error)};
    }
    return rows;
}

// The source list in ascending order of the name column, compared as the window's column sort does.
std::vector<FileEntry> sortedSourceList(const std::string& folder, const Session& session)
{
    std::vector<FileEntry> rows = listFolder(folder, session.settings.cbboxExt, session.settings.ckboxDspFld);
    SortByName(rows, session.extra.naturalOrder ? TextOrder::Natural : TextOrder::Plain);
    return rows;
}

// The NAMEs in order, or the whole sorted source list. Every named entry is looked up whatever
// the filter, as the user could have listed it with another one.
std::vector<FileEntry> targetRows(const CommandLine& line, const Session& session)
{
    const std::string& folder = line.operands.front();
    if (line.operands.size() == 1) {
        return sortedSourceList(folder, session);
    }
    const std::vector<FileEntry> entries = listFolder(folder, "*", true);
    std::vector<FileEntry> targets;
    std::set<std::string> named;
    for (auto name = line.operands.begin() + 1; name != line.operands.end(); ++name) {
        if (name->empty()) {
            targets.emplace_back();
            continue;
        }
        const auto entry =
            std::find_if(entries.begin(), entries.end(), [&](const FileEntry& e) { return e.Name == *name; });
        if (entry == entries.end()) {
            throw usageError("変換元フォルダにない名前です: " + *name);
        }
        if (!named.insert(*name).second) {
            throw usageError("同じ名前が二度指定されています: " + *name);
        }
        targets.push_back(*entry);
    }
    return targets;
}

// The new names; a pattern that builds none ends the command before anything is touched.
std::vector<NewNameEntry> newNameList(const std::vector<FileEntry>& targets, const Session& session)
{
    std::vector<NewNameEntry> names;
    if (const std::optional<PatternError> error =
            MakeNewNameList(targets, session.settings, session.extra, session.times.newCreationTime,
                            session.times.newModificationTime, names)) {
        throw CommandError{PatternErrorText(*error)};
    }
    return names;
}

// The targets, their new names and what becomes of each, as the run would plan them.
struct Preview
{
    std::vector<FileEntry> targets;
    std::vector<NewNameEntry> newNames;
    RunPlan plan;
};

Preview makePreview(const CommandLine& line, const Session& session)
{
    const std::string& folder = line.operands.front();
    requireFolder(folder, "変換元フォルダを指定してください。");
    const std::string destination = line.destFolder.value_or(folder);
    if (line.destFolder) {
        requireFolder(destination, "変換先フォルダを指定してください。");
    }
    Preview preview;
    preview.targets = targetRows(line, session);
    preview.newNames = newNameList(preview.targets, session);
    std::vector<std::string> existing;
    if (const std::error_code error = ListFolderNames(destination, existing)) {
        throw CommandError{aboutFile(destination, "フォルダを読み込めません。", error)};
    }
    PlanConversion(preview.targets, preview.newNames,
                   ChooseOperation(session.settings.ckboxDelete, folder, destination), destination == folder,
                   NameSet(std::move(existing)), preview.plan);
    return preview;
}

int listCommand(const CommandLine& line, std::ostream& out)
{
    const Session session = buildSession(line);
    const std::string& folder = line.operands.front();
    requireFolder(folder, "変換元フォルダを指定してください。");
    for (const FileEntry& row : sortedSourceList(folder, session)) {
        out << row.Name << '\t' << row.Size << '\t' << row.Kind << '\t' << row.Created << '\t' << row.Modified << '\n';
    }
    return kExitDone;
}

int previewCommand(const CommandLine& line, std::ostream& out)
{
    const Preview preview = makePreview(line, buildSession(line));
    for (std::size_t i = 0; i < preview.newNames.size(); ++i) {
        const NewNameEntry& row = preview.newNames[i];
        out << row.Name << '\t' << row.Created << '\t' << row.Modified << '\t' << RowStateCode(preview.plan.states[i])
            << '\n';
    }
    return preview.plan.conflicts == 0 ? kExitDone : kExitSomeFailed;
}

int checkCommand(const CommandLine& line, std::ostream& out)
{
    const Preview preview = makePreview(line, buildSession(line));
    for (std::size_t i = 0; i < preview.newNames.size(); ++i) {
        if (IsConflict(preview.plan.states[i])) {
            out << preview.targets[i].Name << '\t' << preview.newNames[i].Name << '\t'
                << RowStateCode(preview.plan.states[i]) << '\n';
        }
    }
    return preview.plan.conflicts == 0 ? kExitDone : kExitSomeFailed;
}

int runCommand(const CommandLine& line, std::ostream& out, std::ostream& err)
{
    const Session session = buildSession(line);
    const std::string& folder = line.operands.front();
    requireFolder(folder, "変換元フォルダを指定してください。");
    const std::string destination = line.destFolder.value_or(folder);
    if (line.destFolder) {
        requireFolder(destination, "変換先フォルダを指定してください。");
    }

    ConversionRequest request;
    request.targets = targetRows(line, session);
    if (request.targets.empty()) {
        throw CommandError{"変換対象ファイルが選択されていません。"};
    }
    if (line.logFile) {
        if (const std::error_code error = checkLogPlace(*line.logFile)) {
            throw CommandError{aboutFile(*line.logFile, "ログファイルを保存できません。", error)};
        }
    }

    request.newNames = newNameList(request.targets, session);
    request.sourceFolder = folder;
    request.destinationFolder = destination;
    request.operation = ChooseOperation(session.settings.ckboxDelete, folder, destination);
    request.ckboxCTime = session.settings.ckboxCTime;
    request.ckboxUTime = session.settings.ckboxUTime;
    request.newCreationTime = session.times.newCreationTime;
    request.newModificationTime = session.times.newModificationTime;
    const ConversionResult result = ExecuteConversion(request);

    for (const LogEntry& row : result.log) {
        out << terminalLines(FormatLogLine(row));
    }
    out << RunSummaryText(result) << '\n';

    int status = result.failures == 0 ? kExitDone : kExitSomeFailed;
    if (line.logFile) {
        if (const std::error_code error = WriteLogFile(*line.logFile, result.log)) {
            err << aboutFile(*line.logFile, "ログファイルを保存できません。", error) << '\n';
            status = kExitSomeFailed;
        }
    }
    return status;
}

int undoCommand(const CommandLine& line, std::ostream& out)
{
    const std::string& path = line.operands.front();
    std::string text;
    if (const std::error_code error = ReadWholeFile(path, text)) {
        throw CommandError{aboutFile(path, "ログファイルを読み込めません。", error)};
    }

    int errorLine = 0;
    std::optional<std::vector<LogEntry>> rows = ParseLogText(text, &errorLine);
    if (!rows) {
        throw CommandError{path + ":" + std::to_string(errorLine) + ": 変換ログの行として読めません。"};
    }
    // Every time text is read before the first file is touched, so that a damaged log changes nothing.
    // The log holds one row per line.
    for (std::size_t i = 0; i < rows->size(); ++i) {
        for (const std::string* time : {&(*rows)[i].OldCreated, &(*rows)[i].OldModified}) {
            if (!ParseDateTimeText(*time)) {
                throw CommandError{path + ":" + std::to_string(i + 1) + ": 日付と時刻として読めません: " + *time};
            }
        }
    }

    const UndoResult result = UndoConversion(*rows);
    if (result.stopped) {
        throw CommandError{"日付と時刻として読めません: " + result.badText, kExitSomeFailed};
    }
    out << terminalLines(UndoResultText(result)) << '\n';
    return result.failed == 0 ? kExitDone : kExitSomeFailed;
}

int saveFormatCommand(const CommandLine& line)
{
    Session session = buildSession(line);
    const std::string& path = line.operands.front();
    // ReadWriteFormatFile's save, keeping the reason.
    if (const std::error_code error = WriteRecordFile(path, ConversionSettingsBytes(session.settings))) {
        throw CommandError{aboutFile(path, "エラーが発生しました。\n変換設定データを保存できません。", error),
                           kExitSomeFailed};
    }
    return kExitDone;
}

} // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    CommandLine line;
    if (std::string error = ParseCommandLine(args, line); !error.empty()) {
        err << error << '\n' << kHelpHint << '\n';
        return kExitBadInput;
    }
    if (line.help) {
        out << HelpText();
        return kExitDone;
    }
    try {
        if (line.command == "list") {
            return listCommand(line, out);
        }
        if (line.command == "preview") {
            return previewCommand(line, out);
        }
        if (line.command == "check") {
            return checkCommand(line, out);
        }
        if (line.command == "run") {
            return runCommand(line, out, err);
        }
        if (line.command == "undo") {
            return undoCommand(line, out);
        }
        return saveFormatCommand(line);
    } catch (const CommandError& error) {
        err << error.message << '\n';
        if (error.usage) {
            err << kHelpHint << '\n';
        }
        return error.exitStatus;
    }
}

} // namespace zenkaru
