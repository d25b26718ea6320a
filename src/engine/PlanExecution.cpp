/*
 * Carries out the steps of a run plan in order and returns one outcome per row. Plain steps go
 * straight to PlanSteps, while those between ToTemp and FromTemp pass through Cycle, which either
 * completes them together or undoes them. Both write to the same outcome vector, where a row that
 * is never settled keeps its initial NotRun.
 */
#include "engine/PlanExecution.h"

namespace zenkaru {
namespace {

// The cycle being turned: its first row, whether that row has the temporary name, and the rows
// converted since.
class Cycle final
{
public:
    Cycle(std::vector<RowOutcome>& outcomes, PlanSteps& steps) : m_outcomes(outcomes), m_steps(steps) {}

    bool open() const { return m_open; }

    void begin(std::size_t first)
    {
        m_open = true;
        m_first = first;
        // Cleared because the one Cycle object serves each cycle of the plan in turn.
        m_converted.clear();
        m_atTemporary = m_steps.toTemporary(first);
        m_broken = !m_atTemporary;
        if (!m_atTemporary) {
            fail(first);
        }
    }

    void convert(std::size_t row)
    {
        // Once the cycle is broken, its later rows are refused without being tried, since end()
        // will only put things back.
        if (m_broken) {
            m_steps.refuse(row);
            settle(row, RowOutcome::Failed);
            return;
        }
        const RowOutcome outcome = m_steps.convert(row);
        if (outcome == RowOutcome::Done) {
            // Not settled yet: whether the row ends as Done or RolledBack is known only in end().
            m_converted.push_back(row);
            return;
        }
        m_broken = true;
        if (outcome == RowOutcome::Failed) {
            settle(row, outcome);
        }
    }

    void end()
    {
        // The order of the tests matters: the first row leaves its temporary name only if no
        // earlier step failed and the run was not stopped.
        if (m_atTemporary && !m_broken && !m_steps.stopped() && m_steps.fromTemporary(m_first)) {
            for (const std::size_t row : m_converted) {
                settle(row, RowOutcome::Done);
            }
            settle(m_first, RowOutcome::Done);
        } else if (m_atTemporary) {
            putBack();
        }
        m_open = false;
    }

private:
    // Last converted first, each freeing the old name of the one before it.
    void putBack()
    {
        bool back = true;
        for (auto row = m_converted.rbegin(); row != m_converted.rend(); ++row) {
            // After one failure `back` stays false and convertBack() is no longer called. With B
            // then C converted and C failing to go back, both stay Done and the first row is left
            // AtTemporaryName.
            back = back && m_steps.convertBack(*row);
            settle(*row, back ? RowOutcome::RolledBack : RowOutcome::Done);
        }
        settle(m_first, back && m_steps.temporaryBack(m_first) ? RowOutcome::Failed : RowOutcome::AtTemporaryName);
    }

    // A step whose record could not be written was not made: its row is left not run.
    void fail(std::size_t row)
    {
        if (!m_steps.stopped()) {
            settle(row, RowOutcome::Failed);
        }
    }

    void settle(std::size_t row, RowOutcome outcome)
    {
        m_outcomes[row] = outcome;
        m_steps.finished(row, outcome);
    }

    std::vector<RowOutcome>& m_outcomes;
    PlanSteps& m_steps;
    std::vector<std::size_t> m_converted;
    std::size_t m_first = 0;
    bool m_open = false;
    bool m_atTemporary = false;
    bool m_broken = false;
};

} // namespace

std::vector<RowOutcome> CarryOutPlan(const RunPlan& plan, PlanSteps& steps)
{
    // Indexed by row, not by step; Cycle holds a reference to it.
    std::vector<RowOutcome> outcomes(plan.states.size(), RowOutcome::NotRun);
    Cycle cycle(outcomes, steps);
    std::size_t toldUntil = 0;
    const auto plain = [](const PlanStep& step) {
        return step.kind == StepKind::Convert || step.kind == StepKind::Keep;
    };
    for (std::size_t index = 0; index < plan.steps.size(); ++index) {
        const PlanStep& step = plan.steps[index];
        if (!cycle.open() && index >= toldUntil && plain(step) && !steps.stopped()) {
            toldUntil = index;
            // Announces at most kStepsAhead plain steps and ends before a ToTemp, so steps inside
            // a cycle are not announced. The next batch waits until index reaches toldUntil.
            while (toldUntil < plan.steps.size() && toldUntil - index < kStepsAhead && plain(plan.steps[toldUntil])) {
                ++toldUntil;
            }
            steps.ahead(std::span(plan.steps).subspan(index, toldUntil - index));
        }
        if (steps.stopped()) {
            break;
        }
        switch (step.kind) {
        case StepKind::Convert:
        case StepKind::Keep:
            if (cycle.open()) {
                cycle.convert(step.row);
            } else {
                outcomes[step.row] = steps.convert(step.row);
                if (outcomes[step.row] != RowOutcome::NotRun) {
                    steps.finished(step.row, outcomes[step.row]);
                }
            }
            break;
        case StepKind::ToTemp:
            cycle.begin(step.row);
            break;
        case StepKind::FromTemp:
            cycle.end();
            break;
        }
    }
    // Stopped half-way round a cycle: what it turned goes back.
    if (cycle.open()) {
        // After a stop, end() skips fromTemporary() and takes the putBack() path.
        cycle.end();
    }
    return outcomes;
}

} // namespace zenkaru
