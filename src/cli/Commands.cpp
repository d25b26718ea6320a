#include "cli/Commands.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/CommandLine.h"
#include "engine/SettingsFields.h"
#include "cli/ShownText.h"
#include "engine/FormRules.h"
#include "engine/NameSet.h"
#include "engine/NameTokens.h"
#include "engine/NameMessages.h"
#include "engine/NewNameBuilder.h"
#include "engine/RunPlan.h"
#include "engine/SourceList.h"
#include "engine/TimeStampRules.h"
#include "exif/FileDates.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/FileOperations.h"
#include "platform/FileTimes.h"
#include "platform/FolderListing.h"
#include "platform/UserFolders.h"
#include "platform/WholeFile.h"
#include "run/ErrorReason.h"
#include "run/ConversionRun.h"
#include "run/ResultLog.h"
#include "run/RunHistory.h"
#include "run/RunJournal.h"
#include "run/RunLocks.h"
#include "run/RunMessages.h"
#include "run/TargetReader.h"
#include "run/Undo.h"
#include "run/UndoLog.h"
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
    return path + "\n" + message + (reason ? "\n" + ErrorReasonText(reason) : std::string());
}

std::string timeFieldsMessage(const TimeFieldsError& error)
{
    const DateTimeFields& f = error.fields;
    return std::string(error.row == TimeStampRow::Creation ? "作成日時の変更" : "更新日時の変更") + ": " +
           std::to_string(f.year) + "/" + std::to_string(f.month) + "/" + std::to_string(f.day) + " " +
           std::to_string(f.hour) + ":" + std::to_string(f.minute) + ":" + std::to_string(f.second) +
           " は正しい日付と時刻ではありません。";
}

// Messages are held with "\r\n" line breaks; a terminal gets "\n".
std::string terminalLines(const std::string& text)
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

// What standard output is and how its records end.
struct Output
{
    std::ostream& out;
    bool terminal;
    char recordEnd = '\n';
};

// The twelve date and time fields and the four boxes that fill them: a --set that changes one of
// them is followed by "設定反映", as the user would press it after the change.
std::array<int, 16> timeFieldValues(const ConversionSettings& s)
{
    return {s.editCYear, s.editCMonth, s.editCDay, s.editCHour, s.editCMin, s.editCSec, s.ckboxCNowTime, s.ckboxCZero,
            s.editUYear, s.editUMonth, s.editUDay, s.editUHour, s.editUMin, s.editUSec, s.ckboxUNowTime, s.ckboxUZero};
}

struct Session
{
    ConversionSettings settings;
    ExtraSettings extra;
    NewTimes times;
    // "設定反映" found an impossible date: no command may apply times.
    std::optional<TimeFieldsError> applyError;
    // A loaded file stored an impossible date in this row: only a command applying that row fails.
    std::optional<TimeFieldsError> creationError;
    std::optional<TimeFieldsError> modificationError;
};

// The applied times a loaded file gives: its stored fields, taken before its "now" boxes fill the
// fields with the moment of loading. A row whose stored date is impossible keeps the time it had.
void takeStoredTimes(const ConversionSettings& stored, Session& session)
{
    const StoredTimeErrors errors = ApplyStoredTimeFields(stored, session.times);
    session.creationError = errors.creation;
    session.modificationError = errors.modification;
}

void loadFormatFile(const std::string& path, Session& session, std::ostream& err)
{
    // A device or a FIFO under the name would be read as settings (/dev/zero as all zeros), or wait.
    struct stat info = {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        throw CommandError{aboutFile(
            path, "エラーが発生しました。\n変換設定データを読み込めません。\n通常のファイルではありません。")};
    }
    // ReadWriteFormatFile's load, keeping the reason a file could not be read.
    std::array<std::uint8_t, kFormatFileSize> record{};
    std::size_t read = 0;
    const std::error_code error = ReadRecordFile(path, record, read);
    if (error || !LoadConversionSettings(std::span(record).first(read), session.settings)) {
        throw CommandError{aboutFile(path, "エラーが発生しました。\n変換設定データを読み込めません。", error)};
    }
    // The start numbers go through the rule a typed number does.
    for (const auto& [name, member] : {std::pair{"editSNo", &ConversionSettings::editSNo},
                                       std::pair{"editSubSNo", &ConversionSettings::editSubSNo}}) {
        std::string& text = session.settings.*member;
        if (const std::optional<StartNumberFix> fix = CheckStartNumber(text)) {
            if (fix->tooLarge) {
                err << path << ": " << name << "=" << text << ": 10001以上は入力できません。" << fix->text
                    << " とします。\n";
            }
            text = fix->text;
        }
    }
    takeStoredTimes(session.settings, session);
    RunTimeStampClicks(session.settings, Clock::now());
}

// The window as the user leaves it: initial values, the loaded file, each field set in turn, then
// "設定反映" when a --set changed a date or time field or box.
Session buildSession(const CommandLine& line, std::ostream& err)
{
    Session session;
    session.extra.naturalOrder = line.natural || line.order == "natural";
    session.extra.takenOrder = line.order == "taken";
    session.extra.showHidden = line.all;
    ApplyTimeFields(session.settings, session.times);
    if (line.formatFile) {
        loadFormatFile(*line.formatFile, session, err);
    }
    const std::array<int, 16> before = timeFieldValues(session.settings);
    for (const std::string& assignment : line.assignments) {
        if (std::string error = SetSettingsField(session.settings, session.extra, assignment, Clock::now());
            !error.empty()) {
            throw usageError(std::move(error));
        }
    }
    if (timeFieldValues(session.settings) != before) {
        session.creationError.reset();
        session.modificationError.reset();
        session.applyError = ApplyTimeFields(session.settings, session.times);
    }
    return session;
}

// The applied times, for the commands that show or write them.
NewTimes appliedTimes(const Session& session)
{
    if (session.applyError) {
        throw CommandError{timeFieldsMessage(*session.applyError)};
    }
    if (session.settings.ckboxCTime && session.creationError) {
        throw CommandError{timeFieldsMessage(*session.creationError)};
    }
    if (session.settings.ckboxUTime && session.modificationError) {
        throw CommandError{timeFieldsMessage(*session.modificationError)};
    }
    return session.times;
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

// Which file each listed entry was, found again by its name however the rows are ordered since: the
// run records these rather than look at every file once more. Found by the name's hash, which only
// one listed name may have; the rows asked for are the listing's own.
class ListedFiles final
{
public:
    void add(const std::vector<FileEntry>& rows, const std::vector<ListedFile>& files)
    {
        // One exact block of hash and file per entry: it is alive while the listing is sorted, when
        // the command needs the most memory. The file without its device and size, which
        // ListedIdentities takes from the folder and the row.
        const std::size_t count = std::min(rows.size(), files.size());
        if (count > 0 && !m_device) {
            m_device = files.front().device;
        }
        m_byHash.reserve(m_byHash.size() + count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t hash = HashName(rows[i].Name);
            m_byHash.push_back({hash, files[i].inode, files[i].modifiedNanoseconds, files[i].changedNanoseconds});
            // An entry of another device (a mount point) or whose size is not its row's (a folder) is
            // left for the run to look at.
            if (files[i].device != *m_device || files[i].size != rows[i].Bytes) {
                m_unsure.push_back(hash);
            }
        }
        std::sort(m_byHash.begin(), m_byHash.end(), [](const Entry& a, const Entry& b) { return a.hash < b.hash; });
        std::sort(m_unsure.begin(), m_unsure.end());
    }

    // Each row's file, or none when its name is empty or shares its hash in the listing. The rows
    // are taken in order of their hashes beside the listing's: one walk over both, no search per row.
    ListedIdentities filesOf(const std::vector<FileEntry>& rows) const
    {
        std::vector<std::pair<std::uint64_t, std::size_t>> wanted;
        wanted.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].Name.empty()) {
                wanted.emplace_back(HashName(rows[i].Name), i);
            }
        }
        std::sort(wanted.begin(), wanted.end());
        ListedIdentities files;
        files.assign(rows.size());
        auto entry = m_byHash.begin();
        for (const auto& [hash, row] : wanted) {
            while (entry != m_byHash.end() && entry->hash < hash) {
                ++entry;
            }
            if (entry != m_byHash.end() && entry->hash == hash &&
                (entry + 1 == m_byHash.end() || (entry + 1)->hash != hash) &&
                !std::binary_search(m_unsure.begin(), m_unsure.end(), hash)) {
                files.set(row, {*m_device, entry->inode, rows[row].Bytes, entry->modified, entry->changed}, rows[row]);
            }
        }
        return files;
    }

private:
    struct Entry
    {
        std::uint64_t hash;
        std::uint64_t inode;
        std::int64_t modified;
        std::int64_t changed;
    };
    std::vector<Entry> m_byHash;
    std::optional<std::uint64_t> m_device; // the first entry's
    std::vector<std::uint64_t> m_unsure;   // the hashes of entries whose device or size is another's
};

// How much a listing reads of each entry.
enum class Listing {
    Whole,
    WithFiles, // and which file each is, for a run
    NamesOnly, // a regular file's row without its size and times, which a run reads itself
};

// Every entry of a folder that passes the filter, in enumeration order; which file each is goes to
// `listed` when given.
std::vector<FileEntry> listFolder(const std::string& folder, const std::string& extFilter, bool showFolders,
                                  bool showHidden = true, ListedFiles* listed = nullptr, bool namesOnly = false,
                                  std::vector<std::string>* others = nullptr)
{
    std::vector<FileEntry> rows;
    std::vector<ListedFile> files;
    const std::error_code error =
        namesOnly ? ListOldFolderNames(folder, extFilter, showFolders, rows, showHidden, others)
                  : ListOldFolder(folder, extFilter, showFolders, rows, showHidden, listed != nullptr ? &files : nullptr);
    if (error) {
        throw CommandError{aboutFile(folder, "フォルダを読み込めません。", error)};
    }
    if (listed != nullptr) {
        listed->add(rows, files);
    }
    return rows;
}

// The source list in ascending order of the name column, compared as the window's column sort does.
std::vector<FileEntry> sortedSourceList(const std::string& folder, const Session& session,
                                        ListedFiles* listed = nullptr, bool namesOnly = false,
                                        std::vector<std::string>* others = nullptr)
{
    const TextOrder order = session.extra.naturalOrder ? TextOrder::Natural : TextOrder::Plain;
    // A large folder is sorted by tables read from the collator: read them while the folder is
    // listed. A folder of 10,000 entries takes 200 KB at the least (tmpfs; ext4 and btrfs more).
    std::jthread prepared;
    struct stat info = {};
    if (::stat(folder.c_str(), &info) == 0 && info.st_size >= 200'000) {
        try {
            prepared = std::jthread([order] {
                try {
                    PrepareSortByName(order);
                } catch (...) {
                    // The sort tries again and meets the failure itself.
                }
            });
        } catch (const std::system_error&) {
            // The sort makes them itself.
        }
    }
    std::vector<FileEntry> rows =
        listFolder(folder, session.settings.cbboxExt, session.settings.ckboxDspFld, session.extra.showHidden, listed,
                   namesOnly, others);
    SortByName(rows, order);
    return rows;
}

// FOLDER and the destination (--dest, or FOLDER), both checked.
std::pair<std::string, std::string> requireFolders(const CommandLine& line)
{
    const std::string& folder = line.operands.front();
    requireFolder(folder, "変換元フォルダを指定してください。");
    std::string destination = line.destFolder.value_or(folder);
    if (line.destFolder) {
        requireFolder(destination, "変換先フォルダを指定してください。");
        // The source named in other words ("dir/", "./dir", a link to it) is the source: a rename.
        struct stat a = {};
        struct stat b = {};
        if (::stat(folder.c_str(), &a) == 0 && ::stat(destination.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
            a.st_ino == b.st_ino) {
            destination = folder;
        }
    }
    return {folder, destination};
}

// The NAMEs in order, or the whole sorted source list. Every named entry is looked up whatever
// the filter, as the user could have listed it with another one.
std::vector<FileEntry> targetRows(const CommandLine& line, const Session& session, ListedFiles* listed = nullptr,
                                  bool namesOnly = false, std::vector<std::string>* others = nullptr)
{
    const std::string& folder = line.operands.front();
    if (line.operands.size() == 1) {
        return sortedSourceList(folder, session, listed, namesOnly, others);
    }
    const std::vector<FileEntry> entries = listFolder(folder, "*", true, true, listed);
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

// The target rows with their dates, read only when a date token, the order or the time option needs
// them, in the order --order asks for: NAMEs given keep theirs unless it is given. Which file each
// row is, only for a run.
struct DatedTargets
{
    std::vector<FileEntry> rows;
    std::vector<RowDates> dates; // empty when nothing needs them
    ListedFiles listed;          // which file each row was in the listing
    // Listed by names only: the names of the folder's entries that are no row.
    std::optional<std::vector<std::string>> others;
};

DatedTargets datedTargetRows(const CommandLine& line, const Session& session, Listing listing = Listing::Whole)
{
    DatedTargets targets;
    if (listing == Listing::NamesOnly) {
        targets.others.emplace();
    }
    targets.rows = targetRows(line, session, listing == Listing::WithFiles ? &targets.listed : nullptr,
                              listing == Listing::NamesOnly, targets.others ? &*targets.others : nullptr);
    const TextOrder textOrder = session.extra.naturalOrder ? TextOrder::Natural : TextOrder::Plain;
    if (line.operands.size() > 1 && (line.order == "name" || line.order == "natural")) {
        SortByName(targets.rows, textOrder);
    }
    const bool readTaken =
        session.extra.takenOrder || session.extra.takenTimes || NamesUseToken(session.settings, DateToken::Taken);
    if (!readTaken && !NamesUseDates(session.settings)) {
        return targets;
    }
    ShootingDateCache cache;
    targets.dates = ReadTargetDates(line.operands.front(), targets.rows, readTaken, cache);
    if (session.extra.takenOrder) {
        const std::vector<int> order = ShootingDateOrder(targets.rows, targets.dates, session.extra.naturalOrder);
        DatedTargets sorted;
        sorted.listed = std::move(targets.listed);
        for (const int i : order) {
            sorted.rows.push_back(std::move(targets.rows[i]));
            sorted.dates.push_back(targets.dates[i]);
        }
        return sorted;
    }
    return targets;
}

// The new names, into a list of entries or a compact one; a pattern that builds none ends the
// command before anything is touched.
template <class Names>
void makeNewNames(const DatedTargets& targets, const CommandLine& line, const Session& session, const NewTimes& times,
                  Names& names)
{
    const NameDates dates{targets.dates.empty() ? nullptr : &targets.dates, line.dateFormat.value_or("yyyymmdd"), 0};
    if (const std::optional<PatternError> error =
            MakeNewNameList(targets.rows, session.settings, session.extra, times.newCreationTime,
                            times.newModificationTime, dates, names)) {
        throw CommandError{PatternErrorText(*error)};
    }
}

// The targets, their new names and what becomes of each, as the run would plan them (the run's
// order is not made). The new names are held compactly: a preview only reads them.
struct Preview
{
    std::vector<FileEntry> targets;
    CompactNewNames newNames;
    RunPlan plan;
};

// The names a new name may collide with. In the rows' own folder the planner finds the rows' old
// names among the rows themselves, so only the entries that are no row are kept: the folder's
// names are not held twice. The rows are those `planner` has prepared.
NameSet destinationNames(const std::string& destination, const std::vector<FileEntry>* rows,
                         const RunPlanner& planner)
{
    NameSet names;
    if (const std::error_code error = ListFolderNames(destination, [&](std::string_view name) {
            if (rows == nullptr || !planner.isOldName(*rows, name)) {
                names.add(name);
            }
        })) {
        throw CommandError{aboutFile(destination, "フォルダを読み込めません。", error)};
    }
    return names;
}

Preview makePreview(const CommandLine& line, const Session& session)
{
    const auto [folder, destination] = requireFolders(line);
    const bool sameFolder = destination == folder;
    Preview preview;
    // One table of the rows' old names serves the destination's names and the plan.
    RunPlanner planner;
    constexpr std::uint64_t kRevision = 1;
    {
        DatedTargets targets = datedTargetRows(line, session);
        makeNewNames(targets, line, session, appliedTimes(session), preview.newNames);
        preview.targets = std::move(targets.rows);
    }
    planner.prepareOldNames(preview.targets, kRevision, sameFolder);
    const NameSet existing = destinationNames(destination, sameFolder ? &preview.targets : nullptr, planner);
    planner.planStates(preview.targets, kRevision, preview.newNames,
                       ChooseOperation(session.settings.ckboxDelete, folder, destination), sameFolder, existing,
                       preview.plan);
    return preview;
}

// Writes records of tab-separated fields whose first field is a name.
void printRecord(std::string& buffer, const Output& output, std::string_view name,
                 std::initializer_list<std::string_view> fields)
{
    AppendShownText(buffer, name, output.terminal && output.recordEnd == '\n');
    for (const std::string_view field : fields) {
        buffer += '\t';
        buffer += field;
    }
    buffer += output.recordEnd;
}

// Two tab-led time fields.
void appendTimes(std::string& buffer, RowTime created, RowTime modified)
{
    buffer += '\t';
    AppendRowTime(buffer, created);
    buffer += '\t';
    AppendRowTime(buffer, modified);
}

// Long listings go out in pieces rather than held whole beside their rows.
void printWhenFull(std::string& buffer, const Output& output)
{
    constexpr std::size_t kPrintPiece = 64 * 1024;
    if (buffer.size() >= kPrintPiece) {
        output.out << buffer;
        buffer.clear();
    }
}

int listCommand(const CommandLine& line, const Output& output, std::ostream& err)
{
    const Session session = buildSession(line, err);
    const std::string& folder = line.operands.front();
    requireFolder(folder, "変換元フォルダを指定してください。");
    const bool shown = output.terminal && output.recordEnd == '\n';
    std::string buffer;
    for (const FileEntry& row : sortedSourceList(folder, session)) {
        AppendShownText(buffer, row.Name, shown);
        buffer += '\t';
        AppendSizeText(buffer, row);
        buffer += '\t';
        buffer += KindText(row);
        appendTimes(buffer, row.Created, row.Modified);
        buffer += output.recordEnd;
        printWhenFull(buffer, output);
    }
    output.out << buffer;
    return kExitDone;
}

// The rows whose shooting date could not be read, said apart from the records.
void reportTakenFallbacks(std::size_t count, std::ostream& err)
{
    if (count > 0) {
        err << "撮影日時を読めないため更新日時を使った行: " << count << " 件\n";
    }
}

void reportTakenFallbacks(const std::vector<NewNameEntry>& names, std::ostream& err)
{
    reportTakenFallbacks(static_cast<std::size_t>(std::count_if(names.begin(), names.end(),
                                                                [](const NewNameEntry& e) { return e.takenFallback; })),
                         err);
}

int previewCommand(const CommandLine& line, const Output& output, std::ostream& err)
{
    const Preview preview = makePreview(line, buildSession(line, err));
    const bool shown = output.terminal && output.recordEnd == '\n';
    std::string buffer;
    std::size_t fallbacks = 0;
    for (std::size_t i = 0; i < preview.newNames.size(); ++i) {
        const FileEntry& target = preview.targets[i];
        AppendShownText(buffer, preview.newNames.name(i), shown);
        appendTimes(buffer, preview.newNames.created(i, target), preview.newNames.modified(i, target));
        buffer += '\t';
        buffer += RowStateCode(preview.plan.states[i]);
        buffer += output.recordEnd;
        printWhenFull(buffer, output);
        fallbacks += preview.newNames.takenFallback(i) ? 1 : 0;
    }
    output.out << buffer;
    reportTakenFallbacks(fallbacks, err);
    return preview.plan.conflicts == 0 ? kExitDone : kExitSomeFailed;
}

int checkCommand(const CommandLine& line, const Output& output, std::ostream& err)
{
    const Preview preview = makePreview(line, buildSession(line, err));
    std::string buffer;
    for (std::size_t i = 0; i < preview.newNames.size(); ++i) {
        if (IsConflict(preview.plan.states[i])) {
            std::string newName;
            AppendShownText(newName, preview.newNames.name(i), output.terminal && output.recordEnd == '\n');
            printRecord(buffer, output, preview.targets[i].Name, {newName, RowStateCode(preview.plan.states[i])});
        }
    }
    output.out << buffer;
    return preview.plan.conflicts == 0 ? kExitDone : kExitSomeFailed;
}

std::string absoluteFolder(const std::string& folder)
{
    std::string absolute;
    if (const std::error_code error = AbsoluteFolderPath(folder, absolute)) {
        throw CommandError{aboutFile(folder, "指定されたフォルダがありません。", error)};
    }
    return absolute;
}

// The absolute path the log would have, to be compared with the run's paths; empty when its folder
// does not exist (creating the log then fails with the reason).
std::string absoluteLogPath(const std::string& path)
{
    std::string folder;
    std::string name;
    SplitPath(path, folder, name);
    std::string absolute;
    if (AbsoluteFolderPath(folder, absolute)) {
        return {};
    }
    return JoinPath(absolute, name);
}

bool isSameOrInside(std::string_view path, std::string_view entry)
{
    return path.starts_with(entry) && (path.size() == entry.size() || path[entry.size()] == '/');
}

// The log is written while the run works, so it must not be one of the paths the run reads,
// creates or removes, nor lie inside a folder the run moves.
void refuseLogAmongRunPaths(const std::string& logPath, const ConversionRequest& request)
{
    if (logPath.empty()) {
        return;
    }
    // The log's path below each folder, if it is below it: each row's name is compared with that,
    // rather than a path joined for every row.
    const auto below = [&](const std::string& folder) -> std::optional<std::string_view> {
        if (logPath.size() > folder.size() && logPath.starts_with(folder) && logPath[folder.size()] == '/') {
            return std::string_view(logPath).substr(folder.size() + 1);
        }
        return std::nullopt;
    };
    const std::optional<std::string_view> inSource = below(request.sourceFolder);
    const std::optional<std::string_view> inDestination = below(request.destinationFolder);
    if (!inSource && !inDestination) {
        return;
    }
    for (std::size_t i = 0; i < request.targets.size() && i < request.newNames.size(); ++i) {
        if (request.targets[i].isPlaceholder()) {
            continue;
        }
        if ((inSource && isSameOrInside(*inSource, request.targets[i].Name)) ||
            (inDestination && isSameOrInside(*inDestination, request.newNames[i].Name))) {
            throw CommandError{aboutFile(logPath, "変換するファイルと同じ名前のログファイルには記録できません。")};
        }
    }
}

std::string logBusyText(int pid)
{
    return OtherProcessText(pid) + "がこの変換ログを使用中です。--wait を付けると終わるのを待ちます。";
}

// One run or undo at a time per folder.
void lockFolders(FolderLocks& locks, const std::vector<std::string>& folders, bool wait)
{
    if (locks.lock(folders, wait) == std::errc::resource_unavailable_try_again) {
        throw CommandError{
            aboutFile(locks.heldFolder(), FolderBusyText(locks.holder()) + "--wait を付けると終わるのを待ちます。")};
    }
}

// SIGINT and SIGTERM end a run after its current row, for as long as the object lives.
std::atomic<bool> g_stopRequested{false};

extern "C" void requestStop(int)
{
    g_stopRequested.store(true);
}

class StopSignals final
{
public:
    StopSignals()
    {
        g_stopRequested.store(false);
        struct sigaction action = {};
        action.sa_handler = requestStop;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &m_oldInt);
        ::sigaction(SIGTERM, &action, &m_oldTerm);
    }
    ~StopSignals()
    {
        ::sigaction(SIGINT, &m_oldInt, nullptr);
        ::sigaction(SIGTERM, &m_oldTerm, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction m_oldInt = {};
    struct sigaction m_oldTerm = {};
};

constexpr int kExitCancelled = 130;

// --log FILE: a new file, or with --force an older journal written again; checked before any file
// of the run is touched.
void createLogJournal(const CommandLine& line, const ConversionRequest& request, RunJournal& journal)
{
    const std::string& path = *line.logFile;
    refuseLogAmongRunPaths(absoluteLogPath(path), request);
    struct stat existing = {};
    if (::lstat(path.c_str(), &existing) == 0) {
        if (!line.force) {
            throw CommandError{aboutFile(path, "ログファイルがすでにあります。上書きしません。")};
        }
        std::array<std::uint8_t, 64> start{};
        std::size_t read = 0;
        if (!S_ISREG(existing.st_mode) || ReadFileStart(path, start, read) ||
            !IsJournalText(std::string_view(reinterpret_cast<const char*>(start.data()), read))) {
            throw CommandError{aboutFile(path, "変換ログではないため上書きしません。")};
        }
    }
    const auto how = line.force ? AppendFile::Create::ReplaceExisting : AppendFile::Create::NewOnly;
    if (const std::error_code error = journal.create(path, how, line.wait)) {
        if (error == std::errc::resource_unavailable_try_again) {
            throw CommandError{aboutFile(path, logBusyText(LockHolder(path)))};
        }
        throw CommandError{aboutFile(path, "ログファイルを保存できません。", error)};
    }
}

// Without --log the journal goes to the history folder, where `history` and `undo --last` find it.
void createHistoryJournal(const ConversionRequest& request, RunJournal& journal)
{
    const std::string folder = RunJournalFolder();
    if (folder.empty()) {
        throw CommandError{"変換ログの保存先がありません（HOME が設定されていません）。--log で指定してください。"};
    }
    if (const std::error_code error = CreateRunJournal(journal, Clock::now(), folder)) {
        throw CommandError{aboutFile(folder, kJournalNotCreatedText, error)};
    }
    try {
        refuseLogAmongRunPaths(absoluteLogPath(journal.path()), request);
    } catch (const CommandError&) {
        DeleteFileEntry(journal.path());
        throw;
    }
}

void printLog(const Output& output, const ConversionResult& result)
{
    // Written a piece at a time: the text of a large log would cost more memory than the log itself.
    constexpr std::size_t kPieceBytes = 64 * 1024;
    std::string buffer;
    std::string text;
    const RunLog& log = result.logLines;
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (buffer.size() >= kPieceBytes) {
            output.out << buffer;
            buffer.clear();
        }
        if (!output.terminal) {
            log.appendLine(buffer, i);
            buffer.resize(buffer.size() - 2); // "\r\n"
            buffer += '\n';
            continue;
        }
        text.clear();
        log.appendLine(text, i);
        const std::string_view line = std::string_view(text).substr(0, text.size() - 2);
        // The texts' own tabs and line breaks are escaped already: the tabs left are the separators.
        std::size_t from = 0;
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1) {
            AppendShownText(buffer, line.substr(from, tab - from), true);
            buffer += '\t';
        }
        AppendShownText(buffer, line.substr(from), true);
        buffer += '\n';
    }
    buffer += RunSummaryText(result);
    buffer += '\n';
    output.out << buffer;
}

int runCommand(const CommandLine& line, const Output& output, std::ostream& err)
{
    const Session session = buildSession(line, err);
    const auto [folder, destination] = requireFolders(line);

    ConversionRequest request;
    // The folders are locked before they are listed, so that no other run or undo changes them
    // between the listing and the run.
    FolderLocks locks;
    lockFolders(locks, {absoluteFolder(folder), absoluteFolder(destination)}, line.wait);
    // When nothing before the run needs a file's size or times (the whole list in name order, no
    // dates in the names, no new times), the listing reads names only: the run reads each file just
    // before its step, on a second thread beside the renames.
    const bool readLater = line.operands.size() == 1 && !session.settings.ckboxCTime && !session.settings.ckboxUTime &&
                           !session.extra.takenTimes && !session.extra.takenOrder && !NamesUseDates(session.settings);
    DatedTargets targets = datedTargetRows(line, session, readLater ? Listing::NamesOnly : Listing::WithFiles);
    if (targets.rows.empty()) {
        throw CommandError{"変換対象ファイルが選択されていません。"};
    }
    // Which file each row is, found before the new names are made, and the listing's own record of
    // them let go: the two are never held beside the new names.
    if (!readLater) {
        request.listedFiles = targets.listed.filesOf(targets.rows);
    }
    targets.listed = {};
    // The listing grew its rows as it read them: the run holds them exactly.
    targets.rows.shrink_to_fit();
    const NewTimes times = appliedTimes(session);
    makeNewNames(targets, line, session, times, request.newNames);
    request.targets = std::move(targets.rows);
    reportTakenFallbacks(request.newNames, err);
    // The folder texts decide the operation; the log holds them absolute, so that it undoes from anywhere.
    request.operation = ChooseOperation(session.settings.ckboxDelete, folder, destination);
    request.sourceFolder = absoluteFolder(folder);
    request.destinationFolder = absoluteFolder(destination);
    request.ckboxCTime = session.settings.ckboxCTime;
    request.ckboxUTime = session.settings.ckboxUTime;
    request.newCreationTime = times.newCreationTime;
    request.newModificationTime = times.newModificationTime;
    if (session.extra.takenTimes) {
        request.ckboxCTime = true;
        request.ckboxUTime = true;
        request.rowTimes = true;
    }
    request.safeOrder = !line.strictOrder;
    request.logAsLines = true;
    // The listing was made under the run's locks: the plan needs not read the folder again.
    if (request.destinationFolder == request.sourceFolder) {
        request.otherNames = std::move(targets.others);
    }
    std::optional<TargetReader> reader;
    if (readLater) {
        reader.emplace(request.targets, request.newNames);
        if (const std::error_code error = reader->open(request.sourceFolder)) {
            throw CommandError{aboutFile(folder, "フォルダを読み込めません。", error)};
        }
        request.targetReader = &*reader;
    }

    RunJournal journal;
    if (line.logFile) {
        createLogJournal(line, request, journal);
    } else {
        createHistoryJournal(request, journal);
    }
    if (request.ckboxCTime) {
        OpenFolder target;
        target.open(request.destinationFolder);
        if (!CanSetCreationTime(target)) {
            err << "このファイルシステムでは作成日時を変更できないため、作成日時は変更しません"
                   "（ログの変換後作成日時は実際の日時です）。\n";
        }
    }

    const StopSignals signals;
    request.cancel = &g_stopRequested;
    const ConversionResult result = ExecuteConversion(request, journal);
    printLog(output, result);
    // Why each failed row failed, the window's sentences.
    for (std::size_t i = 0; i < result.logLines.size(); ++i) {
        if (!result.logLines.failed(i)) {
            continue;
        }
        const RowFailure reason = result.logLines.reason(i);
        if (!reason.error && !reason.state) {
            continue;
        }
        std::string name;
        AppendShownText(name, result.logLines.entry(i).OldPath, true);
        err << name << ": " << RowFailureText(reason) << '\n';
    }
    int status = result.failures == 0 ? kExitDone : kExitSomeFailed;
    if (result.cancelled) {
        err << aboutFile(journal.path(), "中止しました。ここまでの変換は記録され、元に戻せます。") << '\n';
        return kExitCancelled;
    }
    if (result.stopped) {
        err << aboutFile(journal.path(), kJournalStoppedText, result.journalError) << '\n';
        status = kExitSomeFailed;
    }
    return status;
}

// The newest run of the history that has not been undone.
std::string lastRunToUndo()
{
    std::error_code error;
    const std::string folder = RunJournalFolder();
    const std::vector<RunSummary> runs = ListRunJournals(folder, error);
    if (error) {
        throw CommandError{aboutFile(folder, "変換ログを読み込めません。", error)};
    }
    const auto last = std::find_if(runs.rbegin(), runs.rend(), [](const RunSummary& run) { return !run.undone; });
    if (last == runs.rend()) {
        throw CommandError{"元に戻せる変換ログがありません。"};
    }
    return last->path;
}

CommandError unreadableLog(const std::string& path, std::error_code error)
{
    return {aboutFile(path,
                      error == std::errc::operation_not_supported ? "通常のファイルではありません。"
                                                                  : "ログファイルを読み込めません。",
                      error == std::errc::operation_not_supported ? std::error_code() : error)};
}

// Why an undo did not start; nothing was touched.
CommandError undoStopError(const std::string& path, const UndoLogOutcome& undo)
{
    if (undo.stop == UndoLogStop::Unreadable) {
        return unreadableLog(path, undo.error);
    }
    std::string text = terminalLines(UndoLogStopText(path, undo));
    if (undo.stop == UndoLogStop::LogBusy || undo.stop == UndoLogStop::FolderBusy) {
        text += "--wait を付けると終わるのを待ちます。";
    }
    return {text};
}

int undoCommand(const CommandLine& line, const Output& output, std::ostream& err)
{
    UndoLogRequest request;
    request.path = line.last ? lastRunToUndo() : line.operands.front();
    request.wait = line.wait;
    request.strictOrder = line.strictOrder;
    request.stateFolder = UserStateFolder();
    const std::string& path = request.path;
    // Which run this is, before anything moves.
    const UndoLogOutcome undo = UndoLogFile(request, [&](const UndoLogOutcome& run) {
        std::string about = "元に戻す変換: ";
        about += run.journal ? run.startTime : std::string("保存されたログ");
        about += '\t';
        AppendShownText(about, run.sourceFolder, true);
        about += '\t';
        AppendShownText(about, run.destinationFolder, true);
        about += '\t' + std::to_string(run.rowCount) + " 行\t";
        AppendShownText(about, path, true);
        err << about << '\n';
    });
    if (undo.stop != UndoLogStop::None) {
        throw undoStopError(path, undo);
    }
    const UndoResult& result = undo.result;
    if (result.stopped) {
        throw CommandError{"日付と時刻として読めません: " + result.badText, kExitSomeFailed};
    }
    for (const auto& [row, reason] : result.failures) {
        std::string name;
        AppendShownText(name, undo.rows[row].NewPath, true);
        err << name << ": " << ErrorReasonText(reason) << '\n';
    }
    if (result.recordError) {
        err << aboutFile(path,
                         "元に戻す処理を記録できなくなったため、途中で止めました。もう一度実行すると続きから戻します。",
                         result.recordError)
            << '\n';
        output.out << terminalLines(UndoResultText(result)) << '\n';
        return kExitSomeFailed;
    }
    if (undo.finishError) {
        err << aboutFile(path, kUndoNotRecordedText, undo.finishError) << '\n';
    }
    output.out << terminalLines(UndoResultText(result)) << '\n';
    if (result.alreadyDone != 0) {
        err << "前回の元に戻す処理で戻した " << result.alreadyDone << " 件はそのままにしました。\n";
    }
    if (!undo.complete) {
        err << aboutFile(path, "変換ログは途中で終わっています。記録されていた " + std::to_string(undo.rowCount) +
                                   " 件を元に戻しました。")
            << '\n';
        return kExitSomeFailed;
    }
    return result.failed == 0 && result.copiesLeft == 0 ? kExitDone : kExitSomeFailed;
}

std::string runState(const RunSummary& run)
{
    if (run.undone) {
        return "元に戻し済み";
    }
    if (run.partlyUndone) {
        // Files put back of those the last finished undo handled; unknown while an undo was cut short.
        const JournalUndo& undo = run.lastUndo;
        return undo.rows == 0 ? "一部元に戻し済み"
                              : "一部元に戻し済み(" + std::to_string(undo.rows - undo.skipped - undo.failed) + "/" +
                                    std::to_string(undo.rows) + ")";
    }
    if (!run.complete) {
        return "記録途中";
    }
    return run.stopped ? "中止" : "完了";
}

int historyCommand(const Output& output)
{
    std::error_code error;
    const std::string folder = RunJournalFolder();
    const std::vector<RunSummary> runs = ListRunJournals(folder, error);
    if (error) {
        throw CommandError{aboutFile(folder, "変換ログを読み込めません。", error)};
    }
    const bool shown = output.terminal && output.recordEnd == '\n';
    std::string buffer;
    for (const RunSummary& run : runs) {
        buffer += run.startTime;
        buffer += '\t';
        AppendShownText(buffer, run.sourceFolder, shown);
        for (const int number : {run.rows, run.converted, run.failed}) {
            buffer += '\t';
            buffer += run.counted ? std::to_string(number) : std::string("-");
        }
        buffer += '\t';
        buffer += runState(run);
        buffer += '\t';
        AppendShownText(buffer, run.path, shown);
        buffer += output.recordEnd;
    }
    output.out << buffer;
    return kExitDone;
}

const char* fieldNameOf(std::string ConversionSettings::*member)
{
    for (const SettingsField& field : SettingsFields()) {
        if (field.text == member) {
            return field.name;
        }
    }
    return "?";
}

int saveFormatCommand(const CommandLine& line, std::ostream& err)
{
    Session session = buildSession(line, err);
    const std::string& path = line.operands.front();
    // The file is replaced by a new one: anything but a file (a FIFO, a device, a link) must stay as it is.
    struct stat existing = {};
    if (::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        throw CommandError{aboutFile(path, "通常のファイルではないため保存しません。")};
    }
    for (const FormatTextLoss& loss : FormatFileTextLosses(session.settings)) {
        const std::string name = fieldNameOf(loss.member);
        if (loss.replaced) {
            err << name << ": 変換設定ファイルに書けない文字を置き換えて保存します。\n";
        }
        if (loss.cut) {
            err << name << ": " << loss.capacity << " バイトを超える部分を切り捨てて保存します。\n";
        }
    }
    // ReadWriteFormatFile's save, keeping the reason.
    if (const std::error_code error = WriteRecordFile(path, ConversionSettingsBytes(session.settings))) {
        throw CommandError{aboutFile(path, "エラーが発生しました。\n変換設定データを保存できません。", error),
                           kExitSomeFailed};
    }
    return kExitDone;
}

} // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool outIsTerminal)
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
    const Output output{out, outIsTerminal, line.nulTerminated ? '\0' : '\n'};
    try {
        if (line.command == "list") {
            return listCommand(line, output, err);
        }
        if (line.command == "preview") {
            return previewCommand(line, output, err);
        }
        if (line.command == "check") {
            return checkCommand(line, output, err);
        }
        if (line.command == "run") {
            return runCommand(line, output, err);
        }
        if (line.command == "undo") {
            return undoCommand(line, output, err);
        }
        if (line.command == "history") {
            return historyCommand(output);
        }
        return saveFormatCommand(line, err);
    } catch (const CommandError& error) {
        err << error.message << '\n';
        if (error.usage) {
            err << kHelpHint << '\n';
        }
        return error.exitStatus;
    }
}

} // namespace zenkaru
