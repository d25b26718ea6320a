#pragma once

#include "engine/RunPlan.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zenkaru {

// What became of a ready row of a plan.
enum class RowOutcome : std::uint8_t {
    NotRun,          // not reached: the work stopped before it (or the row was not ready)
    Done,            // it has its new name
    Failed,          // it kept its old name
    RolledBack,      // it had its new name, and went back to its old one when its cycle broke
    AtTemporaryName, // its cycle broke and its old name stayed taken: the entry has the temporary name
};

// The file-system side of carrying out a plan, for a run and for an undo. Each move reports whether
// the entry moved.
class PlanSteps
{
public:
    virtual ~PlanSteps() = default;

    // The Convert and Keep steps that come next outside any cycle, each to be made by convert() in
    // this order unless the work stops first: a run writes their intents at once.
    virtual void ahead(std::span<const PlanStep> steps) { (void)steps; }

    // The row's Convert or Keep step: Done, Failed, or NotRun when it was not made because the work
    // had to stop before it (its record could not be written).
    virtual RowOutcome convert(std::size_t row) = 0;
    // A row of a broken cycle: its new name stays taken, so it fails without touching the disk.
    virtual void refuse(std::size_t row) = 0;
    virtual bool toTemporary(std::size_t row) = 0;
    virtual bool fromTemporary(std::size_t row) = 0;
    // Undoing a converted row of a broken cycle, and the move of its first row to the temporary name.
    virtual bool convertBack(std::size_t row) = 0;
    virtual bool temporaryBack(std::size_t row) = 0;
    // True once the work must end (its record can no longer be written). A cycle that has begun is
    // still put back as it was; the moves back must then work without the record.
    virtual bool stopped() const = 0;
    // The row's outcome is settled.
    virtual void finished(std::size_t row, RowOutcome outcome) = 0;
};

// How many plain steps ahead() is told of at a time.
inline constexpr std::size_t kStepsAhead = 256;

// Carries out the plan's steps in order, one outcome per row of the plan. A cycle turns whole or not
// at all: when one of its steps fails, the rows it has converted go back, and so does its first row
// from the temporary name. Only when even that fails does an entry keep the temporary name.
std::vector<RowOutcome> CarryOutPlan(const RunPlan& plan, PlanSteps& steps);

} // namespace zenkaru
