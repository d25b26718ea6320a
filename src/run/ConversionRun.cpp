#include "run/ConversionRun.h"

#include <cmath>
#include <span>
#include <string_view>
#include <utility>

#include "engine/PlainName.h"
#include "engine/PlanExecution.h"
#include "engine/RunPlan.h"
#include "platform/Clock.h"
#include "platform/FileOperations.h"
#include "platform/FileTimes.h"
#include "platform/FolderListing.h"
#include "run/ResultLog.h"
#include "run/RunJournal.h"

namespace zenkaru {

ConversionOperation ChooseOperation(bool ckboxDelete, const std::string& sourceFolder,
                                    const std::string& destinationFolder)
{
    if (!ckboxDelete) {
        return opCopy;
    }
    return sourceFolder == destinationFolder ? opRename : opMove;
}

namespace {

// One row of a run: the entry `oldName` of the source folder gets `newName` in the destination
// folder by `operation` (a folder row: opRename); the names and times are those its log row carries.
// The planned order feeds such steps too, temporary names included.
struct RunStep
{
    ConversionOperation operation;
    const std::string& oldName;
    const std::string& newName;
    RowTime oldCreated;
    RowTime oldModified;
    RowTime newCreated;
    RowTime newModified;
};

// The folders, times and journal of one run, and the rows it has done so far.
class RunRows final
{
public:
    // Opens both folders (a folder that can't be opened fails each row with its reason) and writes
    // the journal's first line.
    RunRows(const ConversionRequest& request, RunJournal* journal, ConversionResult& result)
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
        result.logLines.setFolders(m_sourcePrefix, m_destinationPrefix);
        result.logLines.reserve(request.targets.size());
        result.reasons.reserve(request.targets.size());
        if (!request.logAsLines) {
            result.identities.reserve(request.targets.size());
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

    // intent, file-system call, times, outcome: one log row, journaled. False when the journal could
    // not be written; the run must then stop (the result says so).
    bool convert(const RunStep& step)
    {
        // Which file the old name holds now: it settles a killed run's rows, and a copy's original
        // must still be this file when undo deletes the copy. A step told ahead was looked at then.
        const bool told = m_toldNext < m_told.size() && m_told[m_toldNext].oldName == &step.oldName &&
                          m_told[m_toldNext].newName == &step.newName;
        std::optional<FileIdentity> before;
        std::string_view prepared;
        if (told) {
            const ToldStep& ahead = m_told[m_toldNext++];
            before = ahead.before;
            prepared = std::string_view(m_toldLines).substr(ahead.lineStart, ahead.lineLength);
        } else {
            before = lookAt(step.oldName);
        }
        const std::size_t row = addRow(step, prepared);
        if (m_journal != nullptr && !told) {
            if (const std::error_code error = m_journal->intend(fullLine(row), before)) {
                // The row was not done: it leaves the log as it never reached the journal.
                m_result.logLines.popBack();
                if (!m_request.logAsLines) {
                    m_result.identities.pop_back();
                }
                m_result.reasons.pop_back();
                return stop(error);
            }
        }
        std::optional<RowIdentity> identity;
        std::optional<RowIdentity> journaled; // what the journal must be told after the row
        bool withoutFlag = false;
        if (const std::error_code error = call(step, withoutFlag)) {
            fail(row);
            m_result.reasons.back().error = error;
        } else {
            // A rename keeps the file: the one named before the call is the one at the new name. A
            // copy, and a move onto another file system, make a new one, looked at once made.
            const bool newFile = step.operation == opCopy || m_source.device() != m_destination.device();
            giveTimes(step, row, identity, newFile);
            if (!newFile && before) {
                identity = RowIdentity{*before, std::nullopt};
            }
            if (identity && step.operation == opCopy) {
                identity->original = before;
            }
            journaled = newFile ? identity : std::nullopt;
        }
        if (!m_request.logAsLines) {
            m_result.identities.back() = std::move(identity);
        }
        m_result.withoutFlag += withoutFlag ? 1 : 0;
        if (m_journal != nullptr) {
            m_journal->outcome(fullLine(row), journaled, withoutFlag, m_result.reasons.back());
            // The block's outcomes in one write after its last call; the row itself is done and
            // logged whatever becomes of that write, but the run goes no further without it.
            if (told && m_toldNext == m_told.size()) {
                if (const std::error_code error = m_journal->writeOutcomes()) {
                    stop(error);
                }
            }
        }
        return true;
    }

    // The steps convert() makes next, in this order: their intents go into the journal in one
    // write. Each old name still holds its own row's file until that row's step, since a row that
    // takes the name runs after it; so the file is looked at now, or taken from the caller's listing
    // (`listed`, one per step, may be null). False when the journal could not be written.
    bool convertAhead(const std::vector<RunStep>& steps, const std::vector<const std::optional<FileIdentity>*>& listed)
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
            appendLine(m_toldLines, steps[i]);
            m_told.push_back({&steps[i].oldName, &steps[i].newName,
                              listed[i] != nullptr && listed[i]->has_value() ? *listed[i] : lookAt(steps[i].oldName),
                              start, m_toldLines.size() - start});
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
        const std::size_t row = addRow(step);
        fail(row);
        m_result.reasons.back().state = state;
        if (m_journal != nullptr) {
            m_journal->outcome(fullLine(row), std::nullopt, false, m_result.reasons.back());
        }
    }

    // Moves an entry of a cycle that could not turn whole back to its old name in the same folder:
    // from step.oldName to step.newName, the times named by step.newCreated and step.newModified put
    // back as the run's time mode gave others. Journaled as a rename while the journal can be
    // written, and made all the same when it can't. True when the entry moved.
    bool moveBack(const RunStep& step)
    {
        const std::size_t row = addRow(step);
        const bool journaled = m_journal != nullptr && !m_result.stopped;
        if (journaled) {
            if (const std::error_code error = m_journal->intend(fullLine(row))) {
                // Put back all the same: the entry's own name matters more than its record.
                stop(error);
            }
        }
        const bool moved = !MoveNoReplace(m_destination, step.oldName, m_source, step.newName);
        if (!moved) {
            m_result.logLines.setOutcome(row, false, 0);
        } else {
            const std::optional<DateTime> created = RowTimeToDateTime(step.newCreated);
            const std::optional<DateTime> modified = RowTimeToDateTime(step.newModified);
            const int written =
                created && modified ? SetEntryTimes(m_source, step.newName, wantedTimes(), *created, *modified) : 0;
            m_result.logLines.setOutcome(row, true, written);
        }
        if (journaled && !m_result.stopped) {
            m_journal->outcome(fullLine(row), std::nullopt);
        }
        return moved;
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

    // The log row's whole line, as the journal takes it.
    std::string_view fullLine(std::size_t row)
    {
        m_fullLine.clear();
        m_result.logLines.appendLine(m_fullLine, row);
        return m_fullLine;
    }

    // The row's log line as logged on success, made straight from the step's parts (a time's text
    // holds nothing to escape).
    void appendLine(std::string& out, const RunStep& step) const
    {
        AppendLogHead(out, step.operation, true, m_timeMode);
        out += m_sourcePrefix;
        AppendEscapedText(out, step.oldName);
        out += '\t';
        AppendRowTime(out, step.oldCreated);
        out += '\t';
        AppendRowTime(out, step.oldModified);
        out += '\t';
        out += m_destinationPrefix;
        AppendEscapedText(out, step.newName);
        out += '\t';
        AppendRowTime(out, step.newCreated);
        out += '\t';
        AppendRowTime(out, step.newModified);
        out += "\r\n";
    }

    // The row as logged on success (its line made already for an intent told ahead); fail() and
    // giveTimes() settle it. Its index in the log.
    std::size_t addRow(const RunStep& step, std::string_view prepared = {})
    {
        if (prepared.empty()) {
            m_line.clear();
            appendLine(m_line, step);
            prepared = m_line;
        }
        m_result.logLines.append(prepared);
        if (!m_request.logAsLines) {
            m_result.identities.emplace_back();
        }
        m_result.reasons.emplace_back();
        return m_result.logLines.size() - 1;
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

    void fail(std::size_t row)
    {
        m_result.logLines.setOutcome(row, false, 0);
        ++m_result.failures;
    }

    // The time mode asked for, less a creation time the destination cannot take.
    int wantedTimes() const { return m_canSetCreation ? m_timeMode : m_timeMode & 2; }

    // The times the row's log says were given, and which file the row left at its new path.
    void giveTimes(const RunStep& step, std::size_t row, std::optional<RowIdentity>& identity, bool newFile)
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
        m_result.logLines.setOutcome(row, true, written);
        // Where no creation time could be set, the log tells the one the entry really has.
        const bool creationUnset = m_request.ckboxCTime && (written & 1) == 0;
        if (!creationUnset && !newFile) {
            return;
        }
        EntryStatus status;
        if (StatEntry(m_destination, step.newName, status)) {
            return;
        }
        if (creationUnset) {
            const FileTime created = status.createdSeconds
                                         ? FileTimeFromUnixTime(*status.createdSeconds, status.createdNanoseconds)
                                         : FileTimeFromUnixTime(status.modifiedSeconds, status.modifiedNanoseconds);
            LogEntry entry = m_result.logLines.entry(row);
            entry.NewCreated = FormatFileTimeText(created, m_utcOffset);
            m_result.logLines.replace(row, FormatLogLine(entry));
        }
        identity = RowIdentity{identityOf(status), std::nullopt};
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

    // The steps told ahead, by their names' texts, and the file each old name held then.
    struct ToldStep
    {
        const std::string* oldName;
        const std::string* newName;
        std::optional<FileIdentity> before;
        std::size_t lineStart; // its line, as its intent says, in m_toldLines
        std::size_t lineLength;
    };
    std::vector<ToldStep> m_told;
    std::size_t m_toldNext = 0;
    std::string m_toldLines;
    std::string m_line;
    std::string m_fullLine;
    std::string m_sourcePrefix;
    std::string m_destinationPrefix;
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
    RunRows rows(request, journal, result);

    static const NewNameEntry kNoNewName;
    for (std::size_t i = 0; i < rowCount && !rows.stopped() && !rows.cancelRequested(); ++i) {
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
                               newName.Modified};
            if (!inStep || !IsPlainName(target.Name) || !IsPlainName(newName.Name)) {
                rows.refuse(step, RowState::Invalid);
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

// The steps of a planned run, made through RunRows; each remembers its log row, so that the log can
// then be put in list order with one row per target row.
class ConversionSteps final : public PlanSteps
{
public:
    ConversionSteps(const ConversionRequest& request, const RunPlan& plan, RunRows& rows, ConversionResult& result,
                    const std::function<void()>& progress)
        : m_request(request), m_plan(plan), m_rows(rows), m_result(result), m_progress(progress),
          m_stepRow(request.targets.size(), kNone), m_temporaryRow(request.targets.size(), kNone)
    {
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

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
            m_ahead.push_back(step(next.row));
            m_aheadListed.push_back(listed ? &m_request.listedFiles[next.row] : nullptr);
        }
        m_rows.convertAhead(m_ahead, m_aheadListed);
    }

    bool convert(std::size_t row) override { return made(m_stepRow[row], m_rows.convert(step(row))); }

    void refuse(std::size_t row) override
    {
        // A conflict's own state; a row of a broken cycle finds its new name still taken.
        m_rows.refuse(step(row), IsConflict(m_plan.states[row]) ? m_plan.states[row] : RowState::Exists);
        m_stepRow[row] = m_result.logLines.size() - 1;
    }

    bool toTemporary(std::size_t row) override
    {
        m_inCycle = made(m_temporaryRow[row], m_rows.convert(rename(row, target(row).Name, m_plan.temporaryName)));
        return m_inCycle;
    }

    bool fromTemporary(std::size_t row) override
    {
        m_inCycle = false;
        return made(m_stepRow[row], m_rows.convert(rename(row, m_plan.temporaryName, newName(row).Name)));
    }

    bool convertBack(std::size_t row) override
    {
        return m_rows.moveBack(rename(row, newName(row).Name, target(row).Name, Direction::Back));
    }

    bool temporaryBack(std::size_t row) override
    {
        m_inCycle = false;
        return m_rows.moveBack(rename(row, m_plan.temporaryName, target(row).Name, Direction::Back));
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

    // One row per target row that was handled, in list order, as it ended. Each list row's log row
    // is one of the steps' rows (its last step's, or for a cycle its move to the temporary name),
    // settled where it is and then moved into place: the log is not copied.
    void putLogInListOrder(const std::vector<RowOutcome>& outcomes)
    {
        std::vector<std::size_t> chosen; // per list row kept, in list order: its step row
        chosen.reserve(m_plan.states.size());
        m_result.failures = 0;
        for (std::size_t i = 0; i < m_plan.states.size(); ++i) {
            const std::size_t at = settleListRow(i, outcomes[i]);
            if (at == kNone) {
                continue;
            }
            m_result.failures += m_result.logLines.failed(at) ? 1 : 0;
            chosen.push_back(at);
        }
        const bool keepIdentities = !m_request.logAsLines;
        const auto inPlace = [&] {
            for (std::size_t place = 0; place < chosen.size(); ++place) {
                if (chosen[place] != place) {
                    return false;
                }
            }
            return true;
        };
        if (inPlace()) {
            // The usual run: no cycle, no row refused ahead, so the steps were made in list order.
            m_result.logLines.truncate(chosen.size());
            m_result.identities.resize(keepIdentities ? chosen.size() : 0);
            m_result.reasons.resize(chosen.size());
            return;
        }
        // The chosen rows to the front in list order, by swaps that follow where each row now is.
        const std::size_t count = m_result.logLines.size();
        std::vector<std::size_t> where(count); // a step row's place now
        std::vector<std::size_t> held(count);  // the step row a place holds now
        for (std::size_t j = 0; j < count; ++j) {
            where[j] = j;
            held[j] = j;
        }
        for (std::size_t place = 0; place < chosen.size(); ++place) {
            const std::size_t from = where[chosen[place]];
            if (from != place) {
                m_result.logLines.swap(place, from);
                if (keepIdentities) {
                    std::swap(m_result.identities[place], m_result.identities[from]);
                }
                std::swap(m_result.reasons[place], m_result.reasons[from]);
                where[held[place]] = from;
                held[from] = held[place];
                where[chosen[place]] = place;
                held[place] = chosen[place];
            }
        }
        m_result.logLines.truncate(chosen.size());
        m_result.identities.resize(keepIdentities ? chosen.size() : 0);
        m_result.reasons.resize(chosen.size());
    }

private:
    const FileEntry& target(std::size_t row) const { return m_request.targets[row]; }
    // Lists out of step leave every row invalid; those rows are still logged, with no new name.
    const NewNameEntry& newName(std::size_t row) const
    {
        static const NewNameEntry kNoNewName;
        return m_request.newNames.size() == m_request.targets.size() ? m_request.newNames[row] : kNoNewName;
    }

    RunStep step(std::size_t row) const
    {
        return {IsFolderRow(target(row)) ? opRename : m_request.operation,
                target(row).Name,
                newName(row).Name,
                target(row).Created,
                target(row).Modified,
                newName(row).Created,
                newName(row).Modified};
    }

    enum class Direction { Forth, Back };

    // A rename of the row's entry in its folder; going back, the times go back too.
    RunStep rename(std::size_t row, const std::string& from, const std::string& to,
                   Direction direction = Direction::Forth) const
    {
        const FileEntry& old = target(row);
        const NewNameEntry& given = newName(row);
        return direction == Direction::Forth
                   ? RunStep{opRename, from, to, old.Created, old.Modified, given.Created, given.Modified}
                   : RunStep{opRename, from, to, given.Created, given.Modified, old.Created, old.Modified};
    }

    // Notes the log row a step made; true when its entry moved.
    bool made(std::size_t& index, bool recorded)
    {
        if (!recorded) {
            return false;
        }
        index = m_result.logLines.size() - 1;
        return !m_result.logLines.failed(index);
    }

    // The file at the list row's new path: its last step's, or the temporary name's where it stayed.
    std::optional<RowIdentity> listIdentity(std::size_t i, RowOutcome outcome) const
    {
        if (m_temporaryRow[i] == kNone) {
            return m_stepRow[i] != kNone ? m_result.identities[m_stepRow[i]] : std::nullopt;
        }
        if (outcome == RowOutcome::Done && m_stepRow[i] != kNone) {
            return m_result.identities[m_stepRow[i]];
        }
        return outcome == RowOutcome::AtTemporaryName ? m_result.identities[m_temporaryRow[i]] : std::nullopt;
    }

    // The reason of the row's step that failed: its last, else its move to the temporary name.
    RowFailure listReason(std::size_t i) const
    {
        for (const std::size_t step : {m_stepRow[i], m_temporaryRow[i]}) {
            if (step != kNone && (m_result.reasons[step].error || m_result.reasons[step].state)) {
                return m_result.reasons[step];
            }
        }
        return {};
    }

    // Makes the step row that stands for list row i what the list shows, with its identity and
    // reason; that row's index, or kNone when the list row has none. Each step row stands for one
    // list row at most, so it may be changed in place.
    std::size_t settleListRow(std::size_t i, RowOutcome outcome)
    {
        const bool cycled = m_temporaryRow[i] != kNone;
        // Placeholders and rows the run did not reach have no log row.
        if (m_plan.states[i] == RowState::Placeholder || (!cycled && m_stepRow[i] == kNone)) {
            return kNone;
        }
        const std::size_t at = cycled ? m_temporaryRow[i] : m_stepRow[i];
        std::optional<RowIdentity> identity = m_request.logAsLines ? std::nullopt : listIdentity(i, outcome);
        const RowFailure reason = listReason(i);
        RunLog& log = m_result.logLines;
        if (!cycled) {
            if (outcome == RowOutcome::RolledBack) {
                log.setOutcome(at, false, 0);
            }
        } else if (outcome == RowOutcome::AtTemporaryName) {
            // truthfully at the temporary name, whence undo takes it back
        } else if (outcome == RowOutcome::Done) {
            // The first row of a cycle: from its old name to its new one, as the log of the rows tells.
            LogEntry row = log.entry(at);
            LogEntry last = log.entry(m_stepRow[i]);
            row.NewPath = std::move(last.NewPath);
            row.TimeMode = std::move(last.TimeMode);
            row.NewCreated = std::move(last.NewCreated);
            row.NewModified = std::move(last.NewModified);
            log.replace(at, FormatLogLine(row));
        } else {
            LogEntry row = log.entry(at);
            row.NewPath = JoinPath(m_request.destinationFolder, newName(i).Name);
            row.NewCreated = FormatRowTime(newName(i).Created);
            row.NewModified = FormatRowTime(newName(i).Modified);
            row.ResultText = "ERROR";
            row.TimeMode = "0";
            log.replace(at, FormatLogLine(row));
        }
        if (!m_request.logAsLines) {
            m_result.identities[at] = std::move(identity);
        }
        m_result.reasons[at] = reason;
        return at;
    }

    const ConversionRequest& m_request;
    const RunPlan& m_plan;
    RunRows& m_rows;
    ConversionResult& m_result;
    const std::function<void()>& m_progress;
    std::vector<std::size_t> m_stepRow;      // the log row of the row's last step
    std::vector<std::size_t> m_temporaryRow; // the log row of its move to the temporary name
    std::vector<RunStep> m_ahead;
    std::vector<const std::optional<FileIdentity>*> m_aheadListed;
    bool m_inCycle = false;
};

// The whole list planned against the destination as it is now, then carried out.
ConversionResult executeInSafeOrder(const ConversionRequest& request, RunJournal* journal,
                                    const std::function<void()>& progress)
{
    ConversionResult result;
    // A folder that cannot be listed has no entries to plan around; its rows fail on the disk.
    std::vector<std::string> names;
    ListFolderNames(request.destinationFolder, names);
    const RunPlan plan = PlanConversion(request.targets, request.newNames, request.operation,
                                        request.sourceFolder == request.destinationFolder, NameSet(std::move(names)));

    RunRows rows(request, journal, result);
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
    steps.putLogInListOrder(outcomes);
    rows.finish();
    return result;
}

ConversionResult execute(const ConversionRequest& request, RunJournal* journal, const std::function<void()>& progress)
{
    ConversionResult result = request.safeOrder ? executeInSafeOrder(request, journal, progress)
                                                : executeInListOrder(request, journal, progress);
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
