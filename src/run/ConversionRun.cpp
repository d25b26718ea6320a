#include "run/ConversionRun.h"

#include <string_view>
#include <utility>

#include "platform/Clock.h"
#include "platform/FileOperations.h"
#include "platform/FileTimes.h"
#include "run/ResultLog.h"
#include "run/RunJournal.h"

namespace zenkaru {
namespace {

// A name that stays inside its folder. Anything else would reach into another folder or the
// folder itself, so its row fails before the disk is touched.
bool isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool isFolderRow(const FileEntry& target)
{
    return target.Kind == kFolderKind && target.Size.empty();
}

} // namespace

struct RunRows::State
{
    const ConversionRequest& request;
    RunJournal* journal;
    ConversionResult& result;
    OpenFolder source;
    OpenFolder destination;
    int timeMode = 0;
    bool canSetCreation = false;
    std::int64_t utcOffset = 0;

    State(const ConversionRequest& r, RunJournal* j, ConversionResult& out) : request(r), journal(j), result(out) {}

    LogEntry& addRow(const RunStep& step)
    {
        std::vector<LogEntry>& log = result.log;
        LogEntry& row = log.emplace_back();
        row.Operation.assign(1, static_cast<char>('0' + step.operation));
        row.OperationText = step.operation == opCopy ? "COPY  " : step.operation == opRename ? "RENAME" : "MOVE  ";
        row.ResultText = "     ";
        row.TimeMode.assign(1, static_cast<char>('0' + timeMode));
        row.OldPath = JoinPath(request.sourceFolder, step.oldName);
        row.OldCreated = step.oldCreated;
        row.OldModified = step.oldModified;
        row.NewPath = JoinPath(request.destinationFolder, step.newName);
        row.NewCreated = step.newCreated;
        row.NewModified = step.newModified;
        result.copies.emplace_back();
        return row;
    }

    std::error_code call(const RunStep& step) const
    {
        switch (step.operation) {
        case opCopy:
            return CopyNoReplace(source, step.oldName, destination, step.newName);
        case opRename:
        case opMove:
            return MoveNoReplace(source, step.oldName, destination, step.newName);
        }
        return std::make_error_code(std::errc::invalid_argument);
    }

    void fail(LogEntry& row)
    {
        row.ResultText = "ERROR";
        row.TimeMode = "0";
        ++result.failures;
    }

    // The times the row's log says were given, and the facts of a copy.
    void giveTimes(const RunStep& step, LogEntry& row, std::optional<CopyFacts>& copy)
    {
        const int wanted = canSetCreation ? timeMode : timeMode & 2;
        const int written =
            SetEntryTimes(destination, step.newName, wanted, request.newCreationTime, request.newModificationTime);
        row.TimeMode.assign(1, static_cast<char>('0' + written));
        // Where no creation time could be set, the log tells the one the entry really has.
        const bool creationUnset = request.ckboxCTime && (written & 1) == 0;
        if (!creationUnset && step.operation != opCopy) {
            return;
        }
        EntryStatus status;
        if (StatEntry(destination, step.newName, status)) {
            return;
        }
        if (creationUnset) {
            const FileTime created = status.createdSeconds
                                         ? FileTimeFromUnixTime(*status.createdSeconds, status.createdNanoseconds)
                                         : FileTimeFromUnixTime(status.modifiedSeconds, status.modifiedNanoseconds);
            row.NewCreated = FormatFileTimeText(created, utcOffset);
        }
        if (step.operation == opCopy) {
            copy = CopyFacts{status.size, status.modifiedSeconds};
        }
    }

    bool stop(std::error_code error)
    {
        result.stopped = true;
        result.journalError = error;
        return false;
    }
};

RunRows::RunRows(const ConversionRequest& request, RunJournal* journal, ConversionResult& result)
    : m_state(std::make_unique<State>(request, journal, result))
{
    State& s = *m_state;
    s.source.open(request.sourceFolder);
    s.destination.open(request.destinationFolder);
    s.timeMode = (request.ckboxCTime ? 1 : 0) + (request.ckboxUTime ? 2 : 0);
    s.canSetCreation = request.ckboxCTime && CanSetCreationTime(s.destination);
    s.utcOffset = CurrentUtcOffsetSeconds();
    result.log.reserve(request.targets.size());
    result.copies.reserve(request.targets.size());
    if (journal != nullptr) {
        if (const std::error_code error =
                journal->begin(Clock::now(), request.sourceFolder, request.destinationFolder)) {
            s.stop(error);
        }
    }
}

RunRows::~RunRows() = default;

bool RunRows::stopped() const
{
    return m_state->result.stopped;
}

bool RunRows::convert(const RunStep& step)
{
    State& s = *m_state;
    LogEntry& row = s.addRow(step);
    if (s.journal != nullptr) {
        if (const std::error_code error = s.journal->intend(row)) {
            // The row was not done: it leaves the log as it never reached the journal.
            s.result.log.pop_back();
            s.result.copies.pop_back();
            return s.stop(error);
        }
    }
    std::optional<CopyFacts>& copy = s.result.copies.back();
    if (s.call(step)) {
        s.fail(row);
    } else {
        s.giveTimes(step, row, copy);
    }
    if (s.journal != nullptr) {
        s.journal->outcome(row, copy);
    }
    return true;
}

void RunRows::refuse(const RunStep& step)
{
    State& s = *m_state;
    LogEntry& row = s.addRow(step);
    s.fail(row);
    if (s.journal != nullptr) {
        s.journal->outcome(row, std::nullopt);
    }
}

void RunRows::finish()
{
    State& s = *m_state;
    if (s.journal == nullptr || !s.journal->isOpen()) {
        return;
    }
    const JournalEnd counts{{}, s.result.rows, s.result.placeholders, s.result.failures, s.result.stopped};
    if (const std::error_code error = s.journal->end(Clock::now(), counts); error && !s.result.stopped) {
        s.stop(error);
    }
}

ConversionOperation ChooseOperation(bool ckboxDelete, const std::string& sourceFolder,
                                    const std::string& destinationFolder)
{
    if (!ckboxDelete) {
        return opCopy;
    }
    return sourceFolder == destinationFolder ? opRename : opMove;
}

namespace {

ConversionResult execute(const ConversionRequest& request, RunJournal* journal, const std::function<void()>& progress)
{
    ConversionResult result;
    const std::size_t rowCount = request.targets.size();
    // Row i's new name belongs to target i only while both lists have the same length; lists out of
    // step would give files names meant for others, so then no file is touched and every row fails.
    const bool inStep = request.newNames.size() == rowCount;
    RunRows rows(request, journal, result);

    static const NewNameEntry kNoNewName;
    for (std::size_t i = 0; i < rowCount && !rows.stopped(); ++i) {
        const FileEntry& target = request.targets[i];
        if (target.isPlaceholder()) {
            ++result.placeholders;
        } else {
            const NewNameEntry& newName = i < request.newNames.size() ? request.newNames[i] : kNoNewName;
            const RunStep step{isFolderRow(target) ? opRename : request.operation,
                               target.Name,
                               newName.Name,
                               target.Created,
                               target.Modified,
                               newName.Created,
                               newName.Modified};
            if (!inStep || !isPlainName(target.Name) || !isPlainName(newName.Name)) {
                rows.refuse(step);
            } else if (!rows.convert(step)) {
                break;
            }
        }
        ++result.rows;
        if (progress) {
            progress();
        }
    }
    rows.finish();
    return result;
}

} // namespace

ConversionResult ExecuteConversion(const ConversionRequest& request, const std::function<void()>& progress)
{
    return execute(request, nullptr, progress);
}

ConversionResult ExecuteConversion(const ConversionRequest& request, RunJournal& journal,
                                   const std::function<void()>& progress)
{
    return execute(request, &journal, progress);
}

} // namespace zenkaru
