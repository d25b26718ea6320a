/*
 * Plans small sets of renames with PlanRun, carries them out on a folder kept as a map, then
 * compares the row outcomes and the folder left behind. CarryOutPlan calls back into FolderSteps,
 * whose moves pass through step(), where chosen moves fail and attempts are counted. The steps
 * refer to the test's own folder and rows, so both must outlive them, and the result is read
 * straight from that folder.
 */
#include "engine/PlanExecution.h"

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace zenkaru {
namespace {

using Folder = std::map<std::string, std::string>; // name -> content

// A folder in memory whose moves never replace, and whose steps fail where the case says.
class FolderSteps final : public PlanSteps
{
public:
    FolderSteps(Folder& folder, const std::vector<PlanRow>& rows, std::string temporary,
                std::set<std::pair<std::size_t, std::string>> failing, int stopAfter)
        : m_folder(folder), m_rows(rows), m_temporary(std::move(temporary)), m_failing(std::move(failing)),
          m_stopAfter(stopAfter)
    {
    }

    RowOutcome convert(std::size_t row) override
    {
        if (step(row, "convert", std::string(m_rows[row].oldName), std::string(m_rows[row].newName))) {
            return RowOutcome::Done;
        }
        // step() gives false for a stop as well as for a failed move, so stopped() picks which
        // outcome the row gets.
        return stopped() ? RowOutcome::NotRun : RowOutcome::Failed;
    }
    void refuse(std::size_t) override {}
    bool toTemporary(std::size_t row) override
    {
        return step(row, "toTemporary", std::string(m_rows[row].oldName), m_temporary);
    }
    bool fromTemporary(std::size_t row) override
    {
        return step(row, "fromTemporary", m_temporary, std::string(m_rows[row].newName));
    }
    bool convertBack(std::size_t row) override
    {
        return step(row, "convertBack", std::string(m_rows[row].newName), std::string(m_rows[row].oldName));
    }
    bool temporaryBack(std::size_t row) override
    {
        return step(row, "temporaryBack", m_temporary, std::string(m_rows[row].oldName));
    }
    bool stopped() const override { return m_stopAfter >= 0 && m_made >= m_stopAfter; }
    // Counted rather than just marked, so a row told twice shows up as 2.
    void finished(std::size_t row, RowOutcome) override { ++m_finished[row]; }

    const std::map<std::size_t, int>& finishedRows() const { return m_finished; }

private:
    bool step(std::size_t row, const std::string& what, const std::string& from, const std::string& to)
    {
        // Once stopped, only the moves back are made.
        if (stopped() && what != "convertBack" && what != "temporaryBack") {
            return false;
        }
        // Attempts count even when they fail; a step turned away by the stop above does not.
        ++m_made;
        // A taken target fails the move, as in the chain case: p3 stays where it is, so p2 cannot
        // become p3, nor p1 become p2.
        if (m_failing.contains({row, what}) || !m_folder.contains(from) || (from != to && m_folder.contains(to))) {
            return false;
        }
        // Copied before the erase, which destroys the stored string.
        const std::string content = m_folder[from];
        m_folder.erase(from);
        m_folder[to] = content;
        return true;
    }

    Folder& m_folder;
    const std::vector<PlanRow>& m_rows;
    std::string m_temporary;
    std::set<std::pair<std::size_t, std::string>> m_failing;
    int m_stopAfter;
    int m_made = 0;
    std::map<std::size_t, int> m_finished;
};

struct ExecutionCase
{
    const char* what;
    // The position here is the row number used in failing and outcomes.
    std::vector<std::pair<std::string, std::string>> renames; // old -> new, all in one folder
    std::set<std::pair<std::size_t, std::string>> failing;
    int stopAfter; // steps made before the work must stop; -1 never
    std::vector<RowOutcome> outcomes;
    Folder after;
};

using O = RowOutcome;

TEST(CarryOutPlan, CyclesTurnWholeOrGoBack)
{
    // In the rotation a->b, b->c, c->a, row 0 steps aside to "~", row 2 takes the freed a, row 1
    // takes c, and row 0 goes from "~" to b. Going back runs the other way, since each move needs
    // its old name free: row 1 leaves c before row 2 can return to it.
    const ExecutionCase cases[] = {
        {"a swap", {{"a", "b"}, {"b", "a"}}, {}, -1, {O::Done, O::Done}, {{"a", "B"}, {"b", "A"}}},
        {"a rotation whose second move fails goes back",
         {{"a", "b"}, {"b", "c"}, {"c", "a"}},
         {{1, "convert"}},
         -1,
         {O::Failed, O::Failed, O::RolledBack},
         {{"a", "A"}, {"b", "B"}, {"c", "C"}}},
        {"its last move failing, all go back",
         {{"a", "b"}, {"b", "c"}, {"c", "a"}},
         {{0, "fromTemporary"}},
         -1,
         {O::Failed, O::RolledBack, O::RolledBack},
         {{"a", "A"}, {"b", "B"}, {"c", "C"}}},
        {"a move back failing too leaves the first row at the temporary name",
         {{"a", "b"}, {"b", "c"}, {"c", "a"}},
         {{0, "fromTemporary"}, {1, "convertBack"}},
         -1,
         {O::AtTemporaryName, O::Done, O::Done},
         {{"~", "A"}, {"a", "C"}, {"c", "B"}}},
        {"the first move failing, the others fail untouched",
         {{"a", "b"}, {"b", "a"}},
         {{0, "toTemporary"}},
         -1,
         {O::Failed, O::Failed},
         {{"a", "A"}, {"b", "B"}}},
        {"stopped half-way round: the cycle goes back, the rest is not run",
         {{"a", "b"}, {"b", "c"}, {"c", "a"}, {"x", "y"}},
         {},
         3,
         {O::Failed, O::NotRun, O::RolledBack, O::Done},
         {{"a", "A"}, {"b", "B"}, {"c", "C"}, {"y", "X"}}},
        {"a chain whose free end fails: the rows waiting for it fail on the taken names",
         {{"p1", "p2"}, {"p2", "p3"}, {"p3", "p4"}},
         {{2, "convert"}},
         -1,
         {O::Failed, O::Failed, O::Failed},
         {{"p1", "P1"}, {"p2", "P2"}, {"p3", "P3"}}},
    };
    for (const ExecutionCase& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        std::vector<std::string> names;
        for (const auto& [from, to] : c.renames) {
            std::string content = from;
            for (char& ch : content) {
                // The content is the old name in capitals, so the folder shows whose file ended up
                // where: after the swap, a holds "B". The cast keeps a negative char out of
                // toupper, which is undefined for it.
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            }
            folder[from] = content;
            names.push_back(from);
        }
        std::vector<PlanRow> rows;
        for (const auto& [from, to] : c.renames) {
            rows.push_back({from, to, false, true});
        }
        RunPlan plan;
        PlanRun(rows, true, NameSet(names), plan);
        // A conflict would mean the case no longer tests the moves it describes, so the test ends
        // here.
        ASSERT_EQ(plan.conflicts, 0u);
        FolderSteps steps(folder, rows, "~", c.failing, c.stopAfter);
        EXPECT_EQ(CarryOutPlan(plan, steps), c.outcomes);
        EXPECT_EQ(folder, c.after);
        // Every settled row is told once.
        for (std::size_t i = 0; i < c.outcomes.size(); ++i) {
            const auto told = steps.finishedRows().find(i);
            // A row missing from the map was never told, which is right only for NotRun, like row
            // 1 of the stopped case.
            EXPECT_EQ(told == steps.finishedRows().end() ? 0 : told->second, c.outcomes[i] == O::NotRun ? 0 : 1) << i;
        }
    }
}

} // namespace
} // namespace zenkaru
