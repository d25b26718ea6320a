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

// Creates a new journal in `folder` (made, private, when missing) named by the run's start time,
// "yyyymmdd-hhnnss.log", with "_2", "_3"... for further runs of the same second; then removes the
// oldest journals beyond the last kJournalsKept.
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
    bool complete = false; // it has its end marker
    bool stopped = false;  // the run was stopped early, its journal still complete
    bool undone = false;
};

// The journals of `folder`, oldest first. A journal that can't be read is passed over; a folder
// that does not exist yet gives an empty list.
std::vector<RunSummary> ListRunJournals(const std::string& folder, std::error_code& error);

// The rows, converted and failed counts of a record, from its end marker when it has one.
void CountRun(const RunRecord& record, RunSummary& summary);

} // namespace zenkaru
