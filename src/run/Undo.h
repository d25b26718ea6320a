#pragma once

#include "run/RunRecord.h"
#include "types/LogEntry.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zenkaru {

// Why a log is refused whole, before anything is touched.
enum class UndoRefusal {
    None,
    RelativePath,              // a path that does not start with "/"
    ParentStep,                // a path with a ".." component
    SeveralSourceFolders,      // the old paths do not share one folder
    SeveralDestinationFolders, // the new paths do not share one folder
};

struct UndoResult
{
    int rows = 0;
    int skipped = 0;
    int failed = 0;
    bool stopped = false; // an old time text could not be read
    std::string badText;  // that text
    UndoRefusal refusal = UndoRefusal::None;
    std::size_t refusedRow = 0; // the first row that showed it, counted from 0
};

// A run works in one source and one destination folder, so its log names no others: a log that
// does, or that names a path relative to wherever undo runs, or one that climbs out with "..",
// was not written by a run and is refused whole.
UndoRefusal CheckUndoRows(const std::vector<LogEntry>& rows, std::size_t* refusedRow = nullptr);

// Reverses the rows; empties `rows` afterwards unless refused or stopped by an unreadable time text.
//
// A copy is deleted only while the original is still there and the copy is unchanged since the run
// (its modification time still the logged new one, to the second, and its size the one in `copies`
// where the journal recorded it); otherwise the row fails and the copy stays, as it may be the only
// one left or hold later edits. The original's times are not written back for a copy: the run never
// changed them. A renamed or moved entry goes back by MoveNoReplace, with the times the run gave it
// put back as the row's time mode says.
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

UndoResult UndoConversion(std::vector<LogEntry>& rows, const std::vector<std::optional<CopyFacts>>& copies = {},
                          UndoOrder order = UndoOrder::Planned);

} // namespace zenkaru
