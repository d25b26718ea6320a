#pragma once

#include "run/RunRecord.h"
#include "types/LogEntry.h"

#include <cstddef>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace zenkaru {

class UndoRecorder;

// Why a log is refused whole, before anything is touched.
enum class UndoRefusal {
    None,
    RelativePath,              // a path that does not start with "/"
    ParentStep,                // a path with a ".." component
    SeveralSourceFolders,      // the old paths do not share one folder
    SeveralDestinationFolders, // the new paths do not share one folder
    OutsideJournalFolders,     // a journal's row lies outside the folders its first line names
};

struct UndoResult
{
    int rows = 0; // files, not steps: a swap's turn through the temporary name counts its two files
    int skipped = 0;
    int failed = 0;
    int copiesLeft = 0;   // copies of a log that can't tell which file it made: left in place
    int alreadyDone = 0;  // rows an earlier undo of the same record had put back (counted in rows)
    bool stopped = false; // an old time text could not be read
    std::string badText;  // that text
    UndoRefusal refusal = UndoRefusal::None;
    std::size_t refusedRow = 0; // the first row that showed it, counted from 0
    // The undo's record could not be written: the undo stopped before its next step.
    std::error_code recordError;
    // Each failed row (counted from 0 in the rows given) with its reason.
    std::vector<std::pair<std::size_t, std::error_code>> failures;
};

// A run works in one source and one destination folder, so its log names no others: a log that
// does, or that names a path relative to wherever undo runs, or one that climbs out with "..",
// was not written by a run and is refused whole. A journal's rows must moreover lie in the folders
// its first line names (give them as `sourceFolder` and `destinationFolder`).
UndoRefusal CheckUndoRows(const std::vector<LogEntry>& rows, std::size_t* refusedRow = nullptr,
                          const std::string* sourceFolder = nullptr, const std::string* destinationFolder = nullptr);

// What the undos of a record before this one did to each of its rows.
enum class UndoneState : std::uint8_t { Untouched, Done, AtTemporary };
struct EarlierUndos
{
    std::vector<UndoneState> states;    // one per row
    std::vector<std::string> temporary; // the name an AtTemporary row has, in its destination folder
    // The last step of a killed undo, settled by the disk: its outcome, for the next undo to write.
    std::vector<UndoStepLine> settled;
};

// Reads the record's undo lines; a step with an intent and no outcome is settled by the disk (which
// path holds the row's file).
EarlierUndos SettleEarlierUndos(const RunRecord& record);

// Reverses the rows; empties `rows` afterwards unless refused or stopped by an unreadable time text.
//
// A renamed or moved entry goes back by MoveNoReplace only while its new path holds the file the run
// left there (where `identities` know it), with the times the run gave it put back as the row's time
// mode says. A copy is deleted only where its identity is known, its original is still the very file
// that was copied and the copy is unchanged (device, inode, size, modification time of both);
// otherwise the row fails and the copy stays, as it may be the only one left or hold later edits. A
// copy row without identity (a saved log, a hand-made file) is never deleted: it counts as left.
//
// With a `recorder` every step is written ahead (intent before its call, outcome after) and the undo
// stops when that fails; rows that `earlier` undos put back are not touched again, and a row an
// earlier undo left at a temporary name goes on from there.
//
// The order of the reversals:
// - Planned, for a log in list order (the log window's, a saved log): the copies' deletions first,
//   then the renames and moves as one plan against the source folder as it is (RunPlan.h), so that
//   every chain and cycle the run made in any order comes back; a cycle turns through one temporary
//   name, whole or not at all. A reversal whose old name an entry that stays holds fails untouched.
//   Every time text is read before the first entry is touched.
// - LastToFirst, for a record in the order the steps were made (a run's journal): its exact reverse,
//   the temporary name's steps included; and for a log when the strict row order is asked for.
enum class UndoOrder { Planned, LastToFirst };

// `rows` is emptied once the undo has gone through them.
UndoResult UndoConversion(std::vector<LogEntry>& rows, const std::vector<std::optional<RowIdentity>>& identities = {},
                          UndoOrder order = UndoOrder::Planned, UndoRecorder* recorder = nullptr,
                          const EarlierUndos* earlier = nullptr);
// The same, leaving `rows` as they are, for a caller that still shows them.
UndoResult UndoRows(const std::vector<LogEntry>& rows, const std::vector<std::optional<RowIdentity>>& identities = {},
                    UndoOrder order = UndoOrder::Planned, UndoRecorder* recorder = nullptr,
                    const EarlierUndos* earlier = nullptr);

} // namespace zenkaru
