#pragma once

#include "run/RunJournal.h"
#include "types/DateTime.h"

#include <string>
#include <system_error>
#include <vector>

namespace zenkaru {

// Where runs keep their journals when no other place is asked for: <state folder>/zenkaru/runs
// ($XDG_STATE_HOME, else ~/.local/state). The command line and the main window use the same one,
// so that either can show and undo the other's runs, also after a crash or a restart.
std::string RunJournalFolder();

inline constexpr std::size_t kJournalsKept = 100;
inline constexpr std::int64_t kJournalDaysKept = 30;

// Creates a new journal in `folder` (made, private, when missing) named by the run's start time in
// UTC, "yyyymmdd-hhnnss.log", with "_2", "_3"... for further runs of the same second; then removes
// old journals that no longer matter: only complete runs that have been undone, more than
// kJournalDaysKept days old (by the start time inside them) and beyond the newest kJournalsKept of
// such runs. A run cut short, still running (locked), not undone or recent is never removed.
std::error_code CreateRunJournal(RunJournal& journal, DateTime start, const std::string& folder = RunJournalFolder());

// One run as a list of runs shows it.
struct RunSummary
{
    std::string path;
    std::string startTime;
    std::string sourceFolder;
    std::string destinationFolder;
    int rows = 0; // rows logged (placeholders are not)
    int converted = 0;
    int failed = 0;
    bool complete = false;  // it has its end marker
    bool stopped = false;   // the run was stopped early, its journal still complete
    bool cancelled = false; // stopped on request
    bool counted = true;    // false: a journal cut short whose rows could not be read, counts unknown
    bool undone = false;    // undone to the end, every file back
    bool partlyUndone = false;
    JournalUndo lastUndo; // the counts of the last finished undo, when partly undone
    std::int64_t startUtc = 0;
};

// The journals of `folder`, oldest first by the start time inside them (UTC). A journal that can't
// be read is passed over; a folder that does not exist yet gives an empty list. Each is read by its
// first line and its end: memory stays small whatever the files hold.
std::vector<RunSummary> ListRunJournals(const std::string& folder, std::error_code& error);

// The rows, converted and failed counts of a record, from its end marker when it has one.
void CountRun(const RunRecord& record, RunSummary& summary);

} // namespace zenkaru
