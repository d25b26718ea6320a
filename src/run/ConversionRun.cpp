#include "run/ConversionRun.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/PlainName.h"
#include "engine/PlanExecution.h"
#include "engine/NameSet.h"
#include "engine/RunPlan.h"
#include "platform/Clock.h"
#include "platform/FileOperations.h"
#include "platform/FileTimes.h"
#include "platform/FolderListing.h"
#include "run/ResultLog.h"
#include "run/RunJournal.h"
#include "run/TargetReader.h"

namespace zenkaru {

ConversionOperation ChooseOperation(bool ckboxDelete, const std::string& sourceFolder,
                                    const std::string& destinationFolder)
{
    if (!ckboxDelete) {
        return opCopy;
    }
    return sourceFolder == destinationFolder ? opRename : opMove;
}

void ListedIdentities::set(std::size_t row, const FileIdentity& file, const FileEntry& target)
{
    if (!m_hasDevice) {
        m_device = file.device;
        m_hasDevice = true;
    }
    // A folder's size is no row's Bytes, and a mount point has another device: those are looked at
    // again by the run.
    if (file.device == m_device && file.size == target.Bytes) {
        m_rows[row] = {file.inode, file.modifiedNanoseconds, file.changedNanoseconds};
    }
}

std::optional<FileIdentity> ListedIdentities::at(std::size_t row, const FileEntry& target) const
{
    if (row >= m_rows.size() || m_rows[row].inode == 0) {
        return std::nullopt;
    }
    const Kept& kept = m_rows[row];
    return FileIdentity{m_device, kept.inode, target.Bytes, kept.modifiedNanoseconds, kept.changedNanoseconds};
}

namespace {

// What a step is to its list row: the row's own (its conversion, or its refusal), one of the two
// moves of a cycle's first row through the temporary name, or a move back of a broken cycle.
enum class StepRole { Own, ToTemporary, FromTemporary, Back };

// One step of a run: the entry `oldName` of the source folder gets `newName` in the destination
// folder by `operation` (a folder row: opRename); the names and times are those its log line
// carries. The planned order feeds such steps too, temporary names included.
struct RunStep
{
    ConversionOperation operation;
    const std::string& oldName;
    const std::string& newName;
    RowTime oldCreated;
    RowTime oldModified;
    RowTime newCreated;
    RowTime newModified;
    std::size_t row; // the target row it belongs to
    StepRole role = StepRole::Own;
};

enum class StepResult { NotRecorded, Failed, Moved };

// A step of a cycle's first row as it was made: the list row's line is made of these once the cycle
// has settled.
struct CycleStep
{
    bool recorded = false;
    std::string line;
    RowFailure reason;
    std::optional<RowIdentity> identity;
};

struct CycleRow
{
    CycleStep toTemporary;
    CycleStep fromTemporary;
};

// The folders, times and journal of one run, and the rows it has done so far.
class RunRows final
{
public:
    // Opens both folders (a folder that can't be opened fails each row with its reason) and writes
    // the journal's first line. `newNames`: the new names the log's rows are made of (none for
    // lists out of step).
    RunRows(const ConversionRequest& request, const std::vector<NewNameEntry>* newNames, RunJournal* journal,
            ConversionResult& result)
        : m_request(request), m_journal(journal), m_result(result)
    {
        m_source.open(request.sourceFolder);
        m_destination.open(request.destinationFolder);
        m_timeMode = (request.ckboxCTime ? 1 : 0) + (request.ckboxUTime ? 2 : 0);
        m_canSetCreation = request.ckboxCTime && CanSetCreationTime(m_destination);
        m_utcOffset = CurrentUtcOffsetSeconds();
        // Each row's two paths begin with a folder: its text escaped once for all of them.
        AppendEscapedText(m_sourcePrefix, request.sourceFolder);
        m_sourcePrefix += '/';
        AppendEscapedText(m_destinationPrefix, request.destinationFolder);
        m_destinationPrefix += '/';
        result.logLines.setRows(request.targets, newNames, request.operation, m_sourcePrefix, m_destinationPrefix);
        if (!request.logAsLines) {
            m_identities.resize(request.targets.size());
        }
        if (journal != nullptr) {
            const DateTime start = Clock::now();
            const auto utc = static_cast<std::int64_t>(std::llround((start - 25569.0) * 86400.0)) - m_utcOffset;
            if (const std::error_code error =
                    journal->begin(start, utc, request.sourceFolder, request.destinationFolder)) {
                stop(error);
            }
        }
    }
    RunRows(const RunRows&) = delete;
    RunRows& operator=(const RunRows&) = delete;

    // intent, file-system call, times, outcome: one step, journaled. NotRecorded when the journal
    // could not be written before the call; the run must then stop (the result says so).
    StepResult convert(const RunStep& step)
    {
        // Which file the old name holds now: it settles a killed run's rows, and a copy's original
        // must still be this file when undo deletes the copy. A step told ahead was looked at then.
        const bool told =
            m_toldNext < m_told.size() && step.role == StepRole::Own && m_told[m_toldNext].row == step.row;
        std::optional<FileIdentity> before;
        m_line.clear();
        if (told) {
            const ToldStep& ahead = m_told[m_toldNext++];
            before = ahead.before;
            m_line.append(m_toldLines, ahead.lineStart, ahead.lineLength);
        } else {
            before = lookAt(step.oldName);
            appendLine(m_line, step, true, m_timeMode);
        }
        if (m_journal != nullptr && !told) {
            if (const std::error_code error = m_journal->intend(m_line, before)) {
                // The step was not made: it leaves no row, as it never reached the journal.
                stop(error);
                return StepResult::NotRecorded;
            }
        }
        std::optional<RowIdentity> identity;
        std::optional<RowIdentity> journaled; // what the journal must be told after the step
        RowFailure reason;
        bool success = true;
        int written = 0;
        std::optional<std::string> createdText;
        bool withoutFlag = false;
        if (const std::error_code error = call(step, withoutFlag)) {
            success = false;
            reason.error = error;
        } else {
            // A rename keeps the file: the one named before the call is the one at the new name. A
            // copy, and a move onto another file system, make a new one, looked at once made.
            const bool newFile = step.operation == opCopy || m_source.device() != m_destination.device();
            written = giveTimes(step, identity, newFile, createdText);
            if (!newFile && before) {
                identity = RowIdentity{*before, std::nullopt};
            }
            if (identity && step.operation == opCopy) {
                identity->original = before;
            }
            journaled = newFile ? identity : std::nullopt;
        }
        if (createdText) {
            m_line.clear();
            appendLine(m_line, step, success, written, createdText);
        } else {
            setLineOutcome(m_line, success, written);
        }
        record(step, success, written, createdText, reason, std::move(identity));
        m_result.withoutFlag += withoutFlag ? 1 : 0;
        if (m_journal != nullptr) {
            m_journal->outcome(m_line, journaled, withoutFlag, reason);
            // The block's outcomes in one write after its last call; the step itself is done and
            // logged whatever becomes of that write, but the run goes no further without it.
            if (told && m_toldNext == m_told.size()) {
                if (const std::error_code error = m_journal->writeOutcomes()) {
                    stop(error);
                }
            }
        }
        return success ? StepResult::Moved : StepResult::Failed;
    }

    // The steps convert() makes next, in this order: their intents go into the journal in one
    // write. Each old name still holds its own row's file until that row's step, since a row that
    // takes the name runs after it; so the file is looked at now, or taken from the caller's listing
    // (`listed`, one per step, may be null). False when the journal could not be written.
    bool convertAhead(const std::vector<RunStep>& steps, const std::vector<std::optional<FileIdentity>>& listed)
    {
        m_told.clear();
        m_toldNext = 0;
        if (m_journal == nullptr || m_result.stopped) {
            return !m_result.stopped;
        }
        m_journal->holdIntents();
        m_toldLines.clear();
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::size_t start = m_toldLines.size();
            appendLine(m_toldLines, steps[i], true, m_timeMode);
            m_told.push_back(
                {steps[i].row, listed[i] ? listed[i] : lookAt(steps[i].oldName), start, m_toldLines.size() - start});
            m_journal->intend(std::string_view(m_toldLines).substr(start), m_told.back().before);
        }
        if (const std::error_code error = m_journal->writeIntents()) {
            m_told.clear();
            return stop(error);
        }
        return true;
    }

    // Logs the step as failed without touching the disk, for the reason the plan gives.
    void refuse(const RunStep& step, RowState state)
    {
        RowFailure reason;
        reason.state = state;
        m_line.clear();
        appendLine(m_line, step, false, 0);
        record(step, false, 0, std::nullopt, reason, std::nullopt);
        if (m_journal != nullptr) {
            m_journal->outcome(m_line, std::nullopt, false, reason);
        }
    }

    // Moves an entry of a cycle that could not turn whole back to its old name in the same folder:
    // from step.oldName to step.newName, the times named by step.newCreated and step.newModified put
    // back as the run's time mode gave others. Journaled as a rename while the journal can be
    // written, and made all the same when it can't. True when the entry moved.
    bool moveBack(const RunStep& step)
    {
        m_line.clear();
        appendLine(m_line, step, true, m_timeMode);
        const bool journaled = m_journal != nullptr && !m_result.stopped;
        if (journaled) {
            if (const std::error_code error = m_journal->intend(m_line)) {
                // Put back all the same: the entry's own name matters more than its record.
                stop(error);
            }
        }
        const bool moved = !MoveNoReplace(m_destination, step.oldName, m_source, step.newName);
        int written = 0;
        if (moved) {
            const std::optional<DateTime> created = RowTimeToDateTime(step.newCreated);
            const std::optional<DateTime> modified = RowTimeToDateTime(step.newModified);
            written =
                created && modified ? SetEntryTimes(m_source, step.newName, wantedTimes(), *created, *modified) : 0;
        }
        setLineOutcome(m_line, moved, written);
        if (journaled && !m_result.stopped) {
            m_journal->outcome(m_line, std::nullopt);
        }
        return moved;
    }

    // The log's rows in list order, counted; for the window, each row's identity and reason.
    void finishLog()
    {
        RunLog& log = m_result.logLines;
        log.finish();
        m_result.failures = 0;
        for (std::size_t i = 0; i < log.size(); ++i) {
            m_result.failures += log.failed(i) ? 1 : 0;
        }
        if (m_request.logAsLines) {
            return;
        }
        m_result.identities.reserve(log.size());
        m_result.reasons.reserve(log.size());
        for (std::size_t i = 0; i < log.size(); ++i) {
            m_result.identities.push_back(std::move(m_identities[log.targetOf(i)]));
            m_result.reasons.push_back(log.reason(i));
        }
        m_identities = {};
    }

    // Writes the end marker with the counts of the result.
    void finish()
    {
        if (m_journal == nullptr || !m_journal->isOpen()) {
            return;
        }
        // Stopped inside a block: its intents not carried out are taken back.
        if (m_toldNext < m_told.size()) {
            m_journal->withdraw(m_told.size() - m_toldNext);
            m_told.clear();
        }
        const JournalEnd counts{
            {}, m_result.rows, m_result.placeholders, m_result.failures, m_result.stopped, m_result.cancelled};
        if (const std::error_code error = m_journal->end(Clock::now(), counts); error && !m_result.stopped) {
            stop(error);
        }
    }

    bool stopped() const { return m_result.stopped; }

    // Ends the run here when it was asked to; true then.
    bool cancelRequested() const
    {
        if (m_request.cancel == nullptr || !m_request.cancel->load(std::memory_order_relaxed)) {
            return false;
        }
        m_result.stopped = true;
        m_result.cancelled = true;
        return true;
    }

    // The steps of a cycle's first row, or null for a row that went to no temporary name.
    const CycleRow* cycleRow(std::size_t row) const
    {
        const auto found = m_cycles.find(row);
        return found != m_cycles.end() && found->second.toTemporary.recorded ? &found->second : nullptr;
    }

    // By target row, for the window: which file the row left at its new path.
    void setIdentity(std::size_t row, std::optional<RowIdentity> identity)
    {
        if (!m_identities.empty()) {
            m_identities[row] = std::move(identity);
        }
    }

private:
    static FileIdentity identityOf(const EntryStatus& status)
    {
        return {status.device, status.inode, status.size,
                status.modifiedSeconds * 1'000'000'000 + static_cast<std::int64_t>(status.modifiedNanoseconds),
                status.changedSeconds * 1'000'000'000 + static_cast<std::int64_t>(status.changedNanoseconds)};
    }

    std::optional<FileIdentity> lookAt(const std::string& name) const
    {
        if (EntryStatus status; !StatEntry(m_source, name, status)) {
            return identityOf(status);
        }
        return std::nullopt;
    }

    // The step's line, made straight from its parts.
    void appendLine(std::string& out, const RunStep& step, bool success, int timeMode,
                    const std::optional<std::string>& createdText = std::nullopt) const
    {
        RunLine row{step.operation,   success,      timeMode,        step.oldName,     step.oldCreated,
                    step.oldModified, step.newName, step.newCreated, step.newModified, std::nullopt};
        if (createdText) {
            row.newCreatedText = *createdText;
        }
        AppendRunLine(out, m_sourcePrefix, m_destinationPrefix, row);
    }

    // The result text and time mode of a line the run made, written over its own.
    static void setLineOutcome(std::string& line, bool success, int timeMode)
    {
        line.replace(9, 5, success ? "     " : "ERROR");
        line[15] = static_cast<char>('0' + timeMode);
    }

    // What the step's list row keeps of it: its own step goes into the log, a cycle's first row's
    // steps are kept whole until the cycle has settled, a move back is only journaled.
    void record(const RunStep& step, bool success, int timeMode, const std::optional<std::string>& createdText,
                const RowFailure& reason, std::optional<RowIdentity> identity)
    {
        switch (step.role) {
        case StepRole::Own: {
            RunLog& log = m_result.logLines;
            log.setOutcome(step.row, success, timeMode);
            if (createdText) {
                log.setNewCreatedText(step.row, *createdText);
            }
            log.setReason(step.row, reason);
            setIdentity(step.row, std::move(identity));
            break;
        }
        case StepRole::ToTemporary:
        case StepRole::FromTemporary: {
            CycleRow& cycle = m_cycles[step.row];
            CycleStep& made = step.role == StepRole::ToTemporary ? cycle.toTemporary : cycle.fromTemporary;
            made = {true, m_line, reason, std::move(identity)};
            break;
        }
        case StepRole::Back:
            break;
        }
    }

    std::error_code call(const RunStep& step, bool& withoutFlag) const
    {
        switch (step.operation) {
        case opCopy:
            return CopyNoReplace(m_source, step.oldName, m_destination, step.newName);
        case opRename:
        case opMove:
            return MoveNoReplace(m_source, step.oldName, m_destination, step.newName, &withoutFlag);
        }
        return std::make_error_code(std::errc::invalid_argument);
    }

    // The time mode asked for, less a creation time the destination cannot take.
    int wantedTimes() const { return m_canSetCreation ? m_timeMode : m_timeMode & 2; }

    // Gives the times; returns the time mode the row's log says was given. Which file the step
    // left at its new path goes to `identity` where it was looked at; where no creation time could
    // be set, the text of the one the entry really has goes to `createdText`.
    int giveTimes(const RunStep& step, std::optional<RowIdentity>& identity, bool newFile,
                  std::optional<std::string>& createdText)
    {
        DateTime givenCreated = m_request.newCreationTime;
        DateTime givenModified = m_request.newModificationTime;
        int wanted = wantedTimes();
        if (m_request.rowTimes) {
            const std::optional<DateTime> rowCreated = RowTimeToDateTime(step.newCreated);
            const std::optional<DateTime> rowModified = RowTimeToDateTime(step.newModified);
            // A row without times of its own is given none rather than another row's.
            wanted = rowCreated && rowModified ? wanted : 0;
            givenCreated = rowCreated.value_or(0.0);
            givenModified = rowModified.value_or(0.0);
        }
        const int written = SetEntryTimes(m_destination, step.newName, wanted, givenCreated, givenModified);
        // Where no creation time could be set, the log tells the one the entry really has.
        const bool creationUnset = m_request.ckboxCTime && (written & 1) == 0;
        if (!creationUnset && !newFile) {
            return written;
        }
        EntryStatus status;
        if (StatEntry(m_destination, step.newName, status)) {
            return written;
        }
        if (creationUnset) {
            const FileTime created = status.createdSeconds
                                         ? FileTimeFromUnixTime(*status.createdSeconds, status.createdNanoseconds)
                                         : FileTimeFromUnixTime(status.modifiedSeconds, status.modifiedNanoseconds);
            createdText = FormatFileTimeText(created, m_utcOffset);
        }
        identity = RowIdentity{identityOf(status), std::nullopt};
        return written;
    }

    bool stop(std::error_code error)
    {
        m_result.stopped = true;
        m_result.journalError = error;
        return false;
    }

    const ConversionRequest& m_request;
    RunJournal* m_journal;
    ConversionResult& m_result;
    OpenFolder m_source;
    OpenFolder m_destination;
    int m_timeMode = 0;
    bool m_canSetCreation = false;
    std::int64_t m_utcOffset = 0;

    // The steps told ahead, by their rows, and the file each old name held then.
    struct ToldStep
    {
        std::size_t row;
        std::optional<FileIdentity> before;
        std::size_t lineStart; // its line, as its intent says, in m_toldLines
        std::size_t lineLength;
    };
    std::vector<ToldStep> m_told;
    std::size_t m_toldNext = 0;
    std::string m_toldLines;
    std::string m_line; // the step's line, as the journal is told it
    std::string m_sourcePrefix;
    std::string m_destinationPrefix;
    std::vector<std::optional<RowIdentity>> m_identities; // by target row, for the window only
    std::unordered_map<std::size_t, CycleRow> m_cycles;   // by target row
};

// Row by row in list order, each failing when its new name is taken at its turn.
ConversionResult executeInListOrder(const ConversionRequest& request, RunJournal* journal,
                                    const std::function<void()>& progress)
{
    ConversionResult result;
    const std::size_t rowCount = request.targets.size();
    // Row i's new name belongs to target i only while both lists have the same length; lists out of
    // step would give files names meant for others, so then no file is touched and every row fails.
    const bool inStep = request.newNames.size() == rowCount;
    RunRows rows(request, &request.newNames, journal, result);

    static const NewNameEntry kNoNewName;
    if (request.targetReader != nullptr) {
        std::vector<std::uint32_t> order(rowCount);
        std::iota(order.begin(), order.end(), 0u);
        request.targetReader->start(std::move(order));
    }
    for (std::size_t i = 0; i < rowCount && !rows.stopped() && !rows.cancelRequested(); ++i) {
        if (request.targetReader != nullptr) {
            request.targetReader->need(i);
        }
        const FileEntry& target = request.targets[i];
        if (target.isPlaceholder()) {
            ++result.placeholders;
        } else {
            const NewNameEntry& newName = i < request.newNames.size() ? request.newNames[i] : kNoNewName;
            const RunStep step{IsFolderRow(target) ? opRename : request.operation,
                               target.Name,
                               newName.Name,
                               target.Created,
                               target.Modified,
                               newName.Created,
                               newName.Modified,
                               i};
            if (!inStep || !IsPlainName(target.Name) || !IsPlainName(newName.Name)) {
                rows.refuse(step, RowState::Invalid);
            } else if (rows.convert(step) == StepResult::NotRecorded) {
                break;
            }
        }
        ++result.rows;
        if (progress) {
            progress();
        }
    }
    rows.finishLog();
    rows.finish();
    return result;
}

// The steps of a planned run, made through RunRows. The log keeps one row per target row, as its
// row's steps ended; a cycle's first row is settled from its two steps once the cycle has ended.
class ConversionSteps final : public PlanSteps
{
public:
    ConversionSteps(const ConversionRequest& request, const RunPlan& plan, RunRows& rows, ConversionResult& result,
                    const std::function<void()>& progress)
        : m_request(request), m_plan(plan), m_rows(rows), m_result(result), m_progress(progress)
    {
    }

    // The rows in conflict, first and in list order: they fail without touching the disk.
    void refuseConflicts()
    {
        for (std::size_t i = 0; i < m_plan.states.size(); ++i) {
            if (IsConflict(m_plan.states[i])) {
                refuse(i);
                finished(i, RowOutcome::Failed);
            }
        }
    }

    void ahead(std::span<const PlanStep> steps) override
    {
        m_ahead.clear();
        m_aheadListed.clear();
        const bool listed = m_request.listedFiles.size() == m_request.targets.size();
        for (const PlanStep& next : steps) {
            if (m_request.targetReader != nullptr) {
                m_aheadListed.push_back(m_request.targetReader->need(next.row));
            } else {
                m_aheadListed.push_back(listed ? m_request.listedFiles.at(next.row, target(next.row)) : std::nullopt);
            }
            m_ahead.push_back(step(next.row));
        }
        m_rows.convertAhead(m_ahead, m_aheadListed);
    }

    RowOutcome convert(std::size_t row) override
    {
        switch (m_rows.convert(step(row))) {
        case StepResult::Moved:
            return RowOutcome::Done;
        case StepResult::Failed:
            // Made and logged, even when the journal could not be told its outcome afterwards.
            return RowOutcome::Failed;
        case StepResult::NotRecorded:
            break;
        }
        return RowOutcome::NotRun;
    }

    void refuse(std::size_t row) override
    {
        // A conflict's own state; a row of a broken cycle finds its new name still taken.
        m_rows.refuse(step(row), IsConflict(m_plan.states[row]) ? m_plan.states[row] : RowState::Exists);
    }

    bool toTemporary(std::size_t row) override
    {
        m_inCycle = m_rows.convert(rename(row, target(row).Name, m_plan.temporaryName, StepRole::ToTemporary)) ==
                    StepResult::Moved;
        return m_inCycle;
    }

    bool fromTemporary(std::size_t row) override
    {
        m_inCycle = false;
        return m_rows.convert(rename(row, m_plan.temporaryName, newName(row).Name, StepRole::FromTemporary)) ==
               StepResult::Moved;
    }

    bool convertBack(std::size_t row) override
    {
        return m_rows.moveBack(rename(row, newName(row).Name, target(row).Name, StepRole::Back));
    }

    bool temporaryBack(std::size_t row) override
    {
        m_inCycle = false;
        return m_rows.moveBack(rename(row, m_plan.temporaryName, target(row).Name, StepRole::Back));
    }

    // A cancel waits for a cycle that has begun to complete its turn.
    bool stopped() const override { return m_rows.stopped() || (!m_inCycle && m_rows.cancelRequested()); }

    void finished(std::size_t, RowOutcome) override
    {
        ++m_result.rows;
        if (m_progress) {
            m_progress();
        }
    }

    // Each list row's log row as it ended: a row whose cycle broke went back, and a cycle's first row
    // is one row from its old name to where it ended.
    void settle(const std::vector<RowOutcome>& outcomes)
    {
        RunLog& log = m_result.logLines;
        for (std::size_t i = 0; i < m_plan.states.size(); ++i) {
            if (const CycleRow* cycle = m_rows.cycleRow(i)) {
                settleCycleRow(i, outcomes[i], *cycle);
            } else if (outcomes[i] == RowOutcome::RolledBack) {
                log.setOutcome(i, false, 0);
            }
        }
        m_rows.finishLog();
    }

private:
    const FileEntry& target(std::size_t row) const { return m_request.targets[row]; }
    // Lists out of step leave every row invalid; those rows are still logged, with no new name.
    const NewNameEntry& newName(std::size_t row) const
    {
        static const NewNameEntry kNoNewName;
        return m_request.newNames.size() == m_request.targets.size() ? m_request.newNames[row] : kNoNewName;
    }

    // A row read only now has its times from here on.
    void read(std::size_t row) const
    {
        if (m_request.targetReader != nullptr) {
            m_request.targetReader->need(row);
        }
    }

    RunStep step(std::size_t row) const
    {
        read(row);
        return {IsFolderRow(target(row)) ? opRename : m_request.operation,
                target(row).Name,
                newName(row).Name,
                target(row).Created,
                target(row).Modified,
                newName(row).Created,
                newName(row).Modified,
                row};
    }

    // A rename of the row's entry in its folder; going back, the times go back too.
    RunStep rename(std::size_t row, const std::string& from, const std::string& to, StepRole role) const
    {
        read(row);
        const FileEntry& old = target(row);
        const NewNameEntry& given = newName(row);
        return role != StepRole::Back
                   ? RunStep{opRename, from, to, old.Created, old.Modified, given.Created, given.Modified, row, role}
                   : RunStep{opRename, from, to, given.Created, given.Modified, old.Created, old.Modified, row, role};
    }

    // The first row of a cycle: at the temporary name where it stayed there; from its old name to its
    // new one when the cycle turned, as the lines of its two steps tell; otherwise failed, with the
    // new name it was to have. Its reason: its last step's, else its move to the temporary name's.
    void settleCycleRow(std::size_t i, RowOutcome outcome, const CycleRow& cycle)
    {
        RunLog& log = m_result.logLines;
        const CycleStep& last = cycle.fromTemporary;
        std::optional<RowIdentity> identity;
        if (outcome == RowOutcome::AtTemporaryName) {
            log.setLine(i, cycle.toTemporary.line);
            identity = cycle.toTemporary.identity;
        } else {
            LogEntry row = *ParseLogLine(withoutLineEnd(cycle.toTemporary.line));
            if (outcome == RowOutcome::Done && last.recorded) {
                LogEntry made = *ParseLogLine(withoutLineEnd(last.line));
                row.NewPath = std::move(made.NewPath);
                row.TimeMode = std::move(made.TimeMode);
                row.NewCreated = std::move(made.NewCreated);
                row.NewModified = std::move(made.NewModified);
                identity = last.identity;
            } else {
                row.NewPath = JoinPath(m_request.destinationFolder, newName(i).Name);
                row.NewCreated = FormatRowTime(newName(i).Created);
                row.NewModified = FormatRowTime(newName(i).Modified);
                row.ResultText = "ERROR";
                row.TimeMode = "0";
            }
            log.setLine(i, FormatLogLine(row));
        }
        m_rows.setIdentity(i, std::move(identity));
        const bool lastFailed = last.recorded && (last.reason.error || last.reason.state);
        log.setReason(i, lastFailed ? last.reason : cycle.toTemporary.reason);
    }

    static std::string_view withoutLineEnd(std::string_view line)
    {
        return line.ends_with("\r\n") ? line.substr(0, line.size() - 2) : line;
    }

    const ConversionRequest& m_request;
    const RunPlan& m_plan;
    RunRows& m_rows;
    ConversionResult& m_result;
    const std::function<void()>& m_progress;
    std::vector<RunStep> m_ahead;
    std::vector<std::optional<FileIdentity>> m_aheadListed;
    bool m_inCycle = false;
};

// The plain old names of the target rows, found by their bytes: 4 bytes a slot, the names being the
// rows' own.
class TargetNames final
{
public:
    // Empty unless `wanted`.
    TargetNames(const std::vector<FileEntry>& targets, bool wanted) : m_targets(targets)
    {
        if (!wanted) {
            return;
        }
        std::size_t slots = 16;
        while (slots < 2 * targets.size()) {
            slots *= 2;
        }
        m_slots.assign(slots, 0);
        m_mask = slots - 1;
        for (std::size_t row = 0; row < targets.size(); ++row) {
            if (!IsPlainName(targets[row].Name)) {
                continue;
            }
            std::size_t at = HashName(targets[row].Name) & m_mask;
            while (m_slots[at] != 0) {
                at = (at + 1) & m_mask;
            }
            m_slots[at] = static_cast<std::uint32_t>(row + 1);
        }
    }

    bool empty() const { return m_slots.empty(); }

    bool contains(std::string_view name, std::uint64_t hash) const
    {
        for (std::size_t at = hash & m_mask; m_slots[at] != 0; at = (at + 1) & m_mask) {
            if (m_targets[m_slots[at] - 1].Name == name) {
                return true;
            }
        }
        return false;
    }

    // Fetches the name's first slot, and then the row it holds, ahead of contains().
    void prefetchSlot(std::uint64_t hash) const { __builtin_prefetch(&m_slots[hash & m_mask]); }
    void prefetchRow(std::uint64_t hash) const
    {
        if (const std::uint32_t slot = m_slots[hash & m_mask]; slot != 0) {
            __builtin_prefetch(&m_targets[slot - 1]);
        }
    }

private:
    const std::vector<FileEntry>& m_targets;
    std::vector<std::uint32_t> m_slots;
    std::size_t m_mask = 0;
};

// The names of the destination folder as they are read, each handed to `take` unless it is a target
// row's. A large folder's rows lie far apart in memory: each name is looked up a few names after it
// came, its slot and then its row fetched meanwhile.
class OtherNames final
{
public:
    OtherNames(const TargetNames& rows, std::function<void(std::string_view)> take)
        : m_rows(rows), m_take(std::move(take))
    {
    }

    void add(std::string_view name)
    {
        if (m_rows.empty() || name.size() > kLongest) {
            if (m_rows.empty() || !m_rows.contains(name, HashName(name))) {
                m_take(name);
            }
            return;
        }
        Pending& next = m_pending[m_added % kRing];
        next.length = name.size();
        std::copy(name.begin(), name.end(), next.bytes.begin());
        next.hash = HashName(name);
        m_rows.prefetchSlot(next.hash);
        ++m_added;
        if (m_added > kRowAhead) {
            m_rows.prefetchRow(m_pending[(m_added - 1 - kRowAhead) % kRing].hash);
        }
        if (m_added > kLookAhead) {
            look(m_pending[(m_added - 1 - kLookAhead) % kRing]);
        }
    }

    // The names not looked up yet.
    void finish()
    {
        for (std::size_t i = m_added > kLookAhead ? m_added - kLookAhead : 0; i < m_added; ++i) {
            look(m_pending[i % kRing]);
        }
        m_added = 0;
    }

private:
    static constexpr std::size_t kRing = 8;
    static constexpr std::size_t kRowAhead = 3;
    static constexpr std::size_t kLookAhead = 7;
    static constexpr std::size_t kLongest = 255; // NAME_MAX; a longer name is looked up at once

    struct Pending
    {
        std::array<char, kLongest> bytes;
        std::size_t length = 0;
        std::uint64_t hash = 0;
    };

    void look(const Pending& pending)
    {
        const std::string_view name(pending.bytes.data(), pending.length);
        if (!m_rows.contains(name, pending.hash)) {
            m_take(name);
        }
    }

    const TargetNames& m_rows;
    std::function<void(std::string_view)> m_take;
    std::array<Pending, kRing> m_pending{};
    std::size_t m_added = 0;
};

// The whole list planned against the destination as it is now, then carried out.
ConversionResult executeInSafeOrder(const ConversionRequest& request, RunJournal* journal,
                                    const std::function<void()>& progress)
{
    ConversionResult result;
    const bool sameFolder = request.sourceFolder == request.destinationFolder;
    RunPlan plan;
    {
        NameSet existing;
        if (sameFolder && request.otherNames) {
            for (const std::string& name : *request.otherNames) {
                existing.add(name);
            }
        } else {
            // In the rows' own folder the planner finds the rows' old names among the rows: only the
            // entries that are no row are kept, so that the folder's names are not held twice.
            const TargetNames rowNames(request.targets, sameFolder);
            OtherNames others(rowNames, [&](std::string_view name) { existing.add(name); });
            const std::error_code error =
                ListFolderNames(request.destinationFolder, [&](std::string_view name) { others.add(name); });
            others.finish();
            if (error) {
                // A folder that cannot be listed has no entries to plan around; its rows fail on the disk.
                existing = NameSet();
            }
        }
        PlanConversion(request.targets, request.newNames, request.operation, sameFolder, existing, plan);
    }

    if (request.targetReader != nullptr) {
        std::vector<std::uint32_t> order;
        order.reserve(plan.steps.size());
        for (const PlanStep& step : plan.steps) {
            order.push_back(step.row);
        }
        request.targetReader->start(std::move(order));
    }
    const bool inStep = request.newNames.size() == request.targets.size();
    RunRows rows(request, inStep ? &request.newNames : nullptr, journal, result);
    ConversionSteps steps(request, plan, rows, result, progress);
    if (!rows.stopped()) {
        for (const RowState state : plan.states) {
            if (state == RowState::Placeholder) {
                ++result.placeholders;
                steps.finished(0, RowOutcome::Done);
            }
        }
        steps.refuseConflicts();
    }
    const std::vector<RowOutcome> outcomes =
        rows.stopped() ? std::vector<RowOutcome>(plan.states.size(), RowOutcome::NotRun) : CarryOutPlan(plan, steps);
    steps.settle(outcomes);
    rows.finish();
    return result;
}

ConversionResult execute(const ConversionRequest& request, RunJournal* journal, const std::function<void()>& progress)
{
    ConversionResult result = request.safeOrder ? executeInSafeOrder(request, journal, progress)
                                                : executeInListOrder(request, journal, progress);
    if (request.targetReader != nullptr) {
        request.targetReader->stop();
    }
    if (!request.logAsLines) {
        result.log = result.logLines.takeEntries();
    }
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
