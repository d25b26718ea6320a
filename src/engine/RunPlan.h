#pragma once

#include "types/ConversionSettings.h"
#include "types/FileEntry.h"
#include "types/NewNameEntry.h"
#include "engine/NameSet.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zenkaru {

// What becomes of one target row.
enum class RowState : std::uint8_t {
    Ready,       // it runs
    Placeholder, // passed over: it only took a number
    Duplicate,   // another row goes to the same new name
    Exists,      // the new name is taken by an entry that stays where it is
    Invalid,     // a name that is empty, "." or "..", or holds "/" or NUL
    TooLong,     // a new name longer than a name may be
};

// A row in conflict fails without touching the disk.
inline bool IsConflict(RowState state)
{
    return state != RowState::Ready && state != RowState::Placeholder;
}

// "" for a row that is not in conflict, else "duplicate", "exists", "invalid" or "too-long".
std::string_view RowStateCode(RowState state);

// The longest name the file system takes, in bytes.
inline constexpr std::size_t kMaxNameBytes = 255;

enum class StepKind : std::uint8_t {
    Convert,  // old name to new name, by the row's operation
    Keep,     // the new name is the row's own old name: nothing moves, only the times are set
    ToTemp,   // old name to the temporary name: the first step of a cycle
    FromTemp, // the temporary name to the new name: the last step of that cycle
};

struct PlanStep
{
    std::uint32_t row; // lists are indexed by 32 bits in the planner: 8 bytes a step, not 16
    StepKind kind;

    bool operator==(const PlanStep&) const = default;
};

// The order of a run. Every ready row has one step (Convert or Keep), or two (ToTemp, later
// FromTemp) when it opens a cycle; its last step completes it. A row runs only after the row that
// frees its new name, and a cycle (a swap, a rotation) goes through one temporary name.
struct RunPlan
{
    std::vector<RowState> states; // one per target row
    std::vector<PlanStep> steps;
    std::string temporaryName; // in the destination folder; empty when no cycle needs it
    std::size_t conflicts = 0; // rows in conflict

    bool operator==(const RunPlan&) const = default;
};

class CompactNewNames;

// One row as the planner sees it.
struct PlanRow
{
    std::string_view oldName;
    std::string_view newName;
    bool placeholder = false;
    bool movesAway = false; // the step takes the entry away from its old name (a rename, a move)
};

// Plans rows that go from one folder into a destination folder whose entries are `existing`.
// With `sameFolder` the destination is the rows' own folder: a row's new name may be the old name
// of another row that moves away, and then runs after it. A row that needs a name which a row in
// conflict keeps occupied is in conflict too ("exists"); so are all rows that go to one new name
// ("duplicate"). The temporary name is none of the existing, old or new names. A pure function
// of its arguments; `plan` is overwritten, its buffers reused.
void PlanRun(std::span<const PlanRow> rows, bool sameFolder, const NameSet& existing, RunPlan& plan);

// The conversion run's rows: target row i goes to new name i by `operation`, a folder row always
// by a rename. `sameFolder`: the destination folder text is the source folder's. Lists of
// different lengths cannot be paired, and then every row that is not a placeholder is invalid.
void PlanConversion(const std::vector<FileEntry>& targets, const std::vector<NewNameEntry>& newNames,
                    ConversionOperation operation, bool sameFolder, const NameSet& existing, RunPlan& plan);
RunPlan PlanConversion(const std::vector<FileEntry>& targets, const std::vector<NewNameEntry>& newNames,
                       ConversionOperation operation, bool sameFolder, const NameSet& existing);

// The same with the new names held compactly.
void PlanConversion(const std::vector<FileEntry>& targets, const CompactNewNames& newNames,
                    ConversionOperation operation, bool sameFolder, const NameSet& existing, RunPlan& plan);

// The states and conflicts PlanConversion finds, without the run's order: `plan.steps` and its
// temporary name stay empty, and the tables that only the order needs are never made. For a
// command that only tells what would become of each row.
void PlanStates(const std::vector<FileEntry>& targets, const CompactNewNames& newNames, ConversionOperation operation,
                bool sameFolder, const NameSet& existing, RunPlan& plan);

// PlanConversion over and over, as a window replans on every keystroke: the tables are kept
// between calls, and what comes of the old names alone (their checks and their table) is kept for
// as long as the target list's revision stays the same.
class RunPlanner final
{
public:
    RunPlanner();
    ~RunPlanner();
    RunPlanner(const RunPlanner&) = delete;
    RunPlanner& operator=(const RunPlanner&) = delete;

    // As PlanConversion. `targetsRevision` changes whenever `targets` does; 0 when unknown, and
    // then nothing is taken from the calls before.
    void planConversion(const std::vector<FileEntry>& targets, std::uint64_t targetsRevision,
                        const std::vector<NewNameEntry>& newNames, ConversionOperation operation, bool sameFolder,
                        const NameSet& existing, RunPlan& plan);

    // What comes of the old names alone, made ahead of the plan of the same rows and revision (not
    // 0), which then takes it as it is.
    void prepareOldNames(const std::vector<FileEntry>& targets, std::uint64_t targetsRevision, bool sameFolder);
    // Whether `name` is a row's old name, for the rows prepared or planned last in their own folder
    // with a known revision; false for any other rows.
    bool isOldName(const std::vector<FileEntry>& targets, std::string_view name) const;
    // As PlanStates.
    void planStates(const std::vector<FileEntry>& targets, std::uint64_t targetsRevision,
                    const CompactNewNames& newNames, ConversionOperation operation, bool sameFolder,
                    const NameSet& existing, RunPlan& plan);

    struct Tables;

private:
    std::unique_ptr<Tables> m_tables;
};

// A folder row: it is always renamed, whatever the run's operation.
bool IsFolderRow(const FileEntry& target);

} // namespace zenkaru
