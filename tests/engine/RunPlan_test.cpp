/*
 * Checks how a run over target rows is ordered so that no rename or copy lands on a name that is
 * still taken. Written cases go through plan, which renders states and steps as short text, and
 * checkCases, which compares that text with the expected one. The same lists are also planned from
 * compactly held new names and by PlanStates, and all forms must agree. A random test then carries
 * out plans on a map that stands for a folder. RunPlanner, which keeps old names between calls, is
 * held to what a fresh PlanConversion gives, and the last test covers NameSet, the set of occupied
 * names that planning reads.
 */
#include "engine/RunPlan.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/Rows.h"

#include "engine/NewNameBuilder.h"

namespace zenkaru {
namespace {

// A target row: an old name ("" a placeholder) and its new name. A folder row when `folder`.
struct Row
{
    std::string oldName;
    std::string newName;
    bool folder = false;
};

// One table entry. Cases that need no temporary name stop after steps, and checkCases then expects
// an empty one. The number of conflicts has no field, since it follows from codes.
struct PlanCase
{
    const char* what;
    std::vector<Row> rows;
    std::vector<std::string> others; // entries of the destination besides the rows' own
    ConversionOperation operation = opRename;
    // When true, plan adds the rows' own old names to the destination. When false, only the names
    // in others are occupied there.
    bool sameFolder = true;
    // An empty code stands for a ready row and for a placeholder alike; any other text counts as a
    // conflict.
    std::vector<std::string> codes; // one per row
    std::string steps;              // "old>new" per step, "~" the temporary name, "=name" a kept row
    std::string temporaryName = {};
};

// The same new names held compactly: made by mode 5, which keeps every name as it is, from rows
// that have them as their names.
CompactNewNames compactOf(const std::vector<NewNameEntry>& newNames)
{
    // The names become the old names of made-up rows, so the compact list comes out of the real
    // name maker instead of being built by hand. Its order is that of newNames, which matters
    // because planning pairs targets and new names by index.
    std::vector<FileEntry> asTargets;
    for (const NewNameEntry& entry : newNames) {
        asTargets.push_back(test::fileRow(entry.Name, 1024));
    }
    ConversionSettings settings;
    settings.rdgpMode = 5;
    CompactNewNames compact;
    // An EXPECT, not an ASSERT: a failure here is recorded and the compact list still goes back to
    // the caller.
    EXPECT_FALSE(MakeNewNameList(asTargets, settings, ExtraSettings{}, 0.0, 0.0, NameDates{}, compact));
    return compact;
}

// What PlanStates makes of the rows of a plan.
RunPlan withoutOrder(RunPlan plan)
{
    // The plan came by value, so the caller's own keeps its steps. States and the conflict count
    // stay in, and those are what PlanStates has to get right.
    plan.steps.clear();
    plan.temporaryName.clear();
    return plan;
}

// The plan together with its states and steps as text, so that a failed comparison prints
// something like "a>~ b>a ~>b" instead of row numbers and kinds.
struct Planned
{
    RunPlan plan;
    std::vector<std::string> codes;
    std::string steps;
};

// Builds targets, new names and occupied names from a case, plans them three ways, and renders the
// first plan as text. The two compact forms are compared here, so each table case covers them
// without saying so.
Planned plan(const PlanCase& c)
{
    std::vector<FileEntry> targets;
    std::vector<NewNameEntry> newNames;
    std::vector<std::string> existing = c.others;
    for (const Row& row : c.rows) {
        // A placeholder row is left as it was constructed, with neither name nor size set. The
        // reference is used only within this turn, because the next emplace_back may move the
        // rows.
        FileEntry& target = targets.emplace_back();
        target.Name = row.oldName;
        if (row.folder) {
            // A folder is told from a file by this special value in Bytes, not by a flag of its
            // own.
            target.Bytes = FileEntry::kFolderBytes;
        } else if (!row.oldName.empty()) {
            target.Bytes = 1024;
        }
        newNames.push_back(test::newNameRow(row.newName));
        // In the rows' own folder their old names are occupied until a step frees them. In another
        // folder they are not there at all, and a placeholder has no name to add.
        if (c.sameFolder && !row.oldName.empty()) {
            existing.push_back(row.oldName);
        }
    }
    Planned planned;
    planned.plan = PlanConversion(targets, newNames, c.operation, c.sameFolder, NameSet(existing));
    RunPlan ofCompact;
    PlanConversion(targets, compactOf(newNames), c.operation, c.sameFolder, NameSet(existing), ofCompact);
    EXPECT_EQ(ofCompact, planned.plan) << c.what << ": the new names held compactly";
    // Reuses the plan filled by the call before. Steps and a temporary name left over from it
    // would break the comparison, so PlanStates must clear what it does not make.
    PlanStates(targets, compactOf(newNames), c.operation, c.sameFolder, NameSet(existing), ofCompact);
    EXPECT_EQ(ofCompact, withoutOrder(planned.plan)) << c.what << ": the states alone";
    for (const RowState state : planned.plan.states) {
        planned.codes.emplace_back(RowStateCode(state));
    }
    for (const PlanStep& step : planned.plan.steps) {
        // A step names its row by index into the target list, which has the same order as the rows
        // of the case, placeholders included.
        const Row& row = c.rows[step.row];
        if (!planned.steps.empty()) {
            planned.steps += ' ';
        }
        switch (step.kind) {
        case StepKind::Convert:
            planned.steps += row.oldName + ">" + row.newName;
            break;
        case StepKind::Keep:
            // A kept row shows one name, as its old and new names are the same.
            planned.steps += "=" + row.oldName;
            break;
        case StepKind::ToTemp:
            planned.steps += row.oldName + ">~";
            break;
        case StepKind::FromTemp:
            planned.steps += "~>" + row.newName;
            break;
        }
    }
    return planned;
}

// Runs each case to its end with EXPECT, so one wrong case does not hide those after it; the
// case's description is printed with each failure.
void checkCases(const std::vector<PlanCase>& cases)
{
    for (const PlanCase& c : cases) {
        const Planned planned = plan(c);
        EXPECT_EQ(planned.codes, c.codes) << c.what;
        EXPECT_EQ(planned.steps, c.steps) << c.what;
        EXPECT_EQ(planned.plan.temporaryName, c.temporaryName) << c.what;
        std::size_t conflicts = 0;
        for (const std::string& code : c.codes) {
            // A non-empty code is one conflict: {"exists", "", "exists"} must give 2. This ties
            // the plan's own count to its states.
            conflicts += code.empty() ? 0 : 1;
        }
        EXPECT_EQ(planned.plan.conflicts, conflicts) << c.what;
    }
}

// The two sides of the length limit, counted in bytes; the letter used takes one byte, so
// characters and bytes agree here.
const std::string k255(255, 'n');
const std::string k256(256, 'n');

// A rename may run only once its new name is free. A chain has a free end to start from; a cycle
// has none, so one row steps aside to the temporary name and comes back last.
TEST(PlanConversion, ChainsRunAfterTheRowThatFreesTheirNameAndCyclesGoThroughOneTemporaryName)
{
    // In the 3-cycle, a>~ frees a, c>a frees c, b>c frees b, and ~>b closes the ring. With two
    // cycles, ~>b empties the temporary name before c>~ needs it, so one name serves both. The
    // chain e>f comes ahead of the cycles although its row is last in the list. The folder row
    // shows that a copy run still moves folders: dir>dir2 frees dir, and x can then be copied to
    // it.
    checkCases({
        {"swap", {{"a", "b"}, {"b", "a"}}, {}, opRename, true, {"", ""}, "a>~ b>a ~>b", ".zenkaru-swap"},
        {"3-cycle",
         {{"a", "b"}, {"b", "c"}, {"c", "a"}},
         {},
         opRename,
         true,
         {"", "", ""},
         "a>~ c>a b>c ~>b",
         ".zenkaru-swap"},
        {"renumbered from 2: the chain runs from its free end",
         {{"p001", "p002"}, {"p002", "p003"}, {"p003", "p004"}},
         {},
         opRename,
         true,
         {"", "", ""},
         "p003>p004 p002>p003 p001>p002"},
        {"renumbered from 0",
         {{"p001", "p000"}, {"p002", "p001"}, {"p003", "p002"}},
         {},
         opRename,
         true,
         {"", "", ""},
         "p001>p000 p002>p001 p003>p002"},
        {"two cycles share the temporary name, one after the other; a chain and a placeholder beside them",
         {{"a", "b"}, {"b", "a"}, {"", "x"}, {"c", "d"}, {"d", "c"}, {"e", "f"}},
         {},
         opRename,
         true,
         {"", "", "", "", "", ""},
         "e>f a>~ b>a ~>b c>~ d>c ~>d",
         ".zenkaru-swap"},
        {"a row whose new name is its own only has its times set",
         {{"a", "a"}, {"b", "c"}},
         {},
         opRename,
         true,
         {"", ""},
         "=a b>c"},
        {"a folder row is renamed in a copy run and frees its name for a copy",
         {{"dir", "dir2", true}, {"x", "dir"}},
         {},
         opCopy,
         true,
         {"", ""},
         "dir>dir2 x>dir"},
    });
}

// A row that cannot run keeps its old name occupied, so any row that wanted that name fails too.
// The failure travels back along a chain, while rows that do not depend on it are still planned.
TEST(PlanConversion, ConflictsFailAndKeepTheirNamesOccupied)
{
    // With keep occupied, c stays, hence b cannot become c, and a cannot become b. In the broken
    // cycle, a and c both want b and are duplicates; a stays, so b finds its name taken and gets
    // "exists". In a copy run b is copied to d but also stays, which is why a cannot be copied to
    // b. The name with a zero byte is given its length of 3, because a plain literal would end at
    // "x". The last of the unusable names is an old one: ".." is refused as a source as well.
    checkCases({
        {"two rows to one name, both",
         {{"a", "x"}, {"b", "x"}, {"c", "d"}},
         {},
         opRename,
         true,
         {"duplicate", "duplicate", ""},
         "c>d"},
        {"a new name that is an untouched file",
         {{"a", "readme"}, {"b", "c"}},
         {"readme"},
         opRename,
         true,
         {"exists", ""},
         "b>c"},
        {"a chain into a name that a conflict keeps occupied fails all along",
         {{"a", "b"}, {"b", "c"}, {"c", "keep"}, {"d", "e"}},
         {"keep"},
         opRename,
         true,
         {"exists", "exists", "exists", ""},
         "d>e"},
        {"a cycle with a row in conflict does not turn",
         {{"a", "b"}, {"b", "a"}, {"c", "b"}},
         {},
         opRename,
         true,
         {"duplicate", "exists", "duplicate"},
         ""},
        {"copies leave their old names occupied",
         {{"a", "b"}, {"b", "d"}, {"c", "c"}},
         {},
         opCopy,
         true,
         {"exists", "", "exists"},
         "b>d"},
        {"unusable names",
         {{"a", ""}, {"b", "."}, {"c", ".."}, {"d", "x/y"}, {"e", std::string("x\0y", 3)}, {"..", "f"}},
         {},
         opRename,
         true,
         {"invalid", "invalid", "invalid", "invalid", "invalid", "invalid"},
         ""},
        {"a 256-byte name is too long, 255 bytes are not",
         {{"a", k256}, {"b", k255}},
         {},
         opRename,
         true,
         {"too-long", ""},
         "b>" + k255},
        {"into another folder old names free nothing, and list order holds",
         {{"a", "b"}, {"b", "a"}, {"c", "taken"}},
         {"taken"},
         opMove,
         false,
         {"", "", "exists"},
         "a>b b>a"},
        {"copied beside itself under its own name", {{"a", "a"}}, {}, opCopy, true, {"exists"}, ""},
    });
}

// The temporary name must differ from the names in the folder and from the old and new names of
// the rows, or a swap would run into one of them.
TEST(PlanConversion, TemporaryNameCollidesWithNothing)
{
    // In the first case the plain form is a file and -1 is the new name of c, so -2 is chosen;
    // ".zenkaru-swap-2x" only begins alike and does not block it. In the second case the plain
    // form is the old name of a row in the cycle, and the search goes on to -1 even though that
    // row is about to move.
    checkCases({
        {"its first forms are taken by a file and by a row's new name",
         {{"a", "b"}, {"b", "a"}, {"c", ".zenkaru-swap-1"}},
         {".zenkaru-swap", ".zenkaru-swap-2x"},
         opRename,
         true,
         {"", "", ""},
         "c>.zenkaru-swap-1 a>~ b>a ~>b",
         ".zenkaru-swap-2"},
        {"or by a row's old name",
         {{".zenkaru-swap", "b"}, {"b", ".zenkaru-swap"}},
         {},
         opRename,
         true,
         {"", ""},
         ".zenkaru-swap>~ b>.zenkaru-swap ~>b",
         ".zenkaru-swap-1"},
    });
}

// With three targets and two new names there is no telling which name belongs to which row, so
// nothing is planned.
TEST(PlanConversion, ListsOutOfStepMakeEveryRowInvalid)
{
    const std::vector<FileEntry> targets = {test::fileRow("a", 1024), {}, test::fileRow("b", 1024)};
    const std::vector<NewNameEntry> newNames = {test::newNameRow("x"), test::newNameRow("y")};
    const RunPlan plan = PlanConversion(targets, newNames, opRename, true, NameSet({"a", "b"}));
    // Even the first row, which has a new name at its index, is invalid. The placeholder keeps its
    // own state and is left out of the count, hence 2 conflicts and not 3.
    EXPECT_EQ(plan.states, (std::vector<RowState>{RowState::Invalid, RowState::Placeholder, RowState::Invalid}));
    EXPECT_TRUE(plan.steps.empty());
    EXPECT_EQ(plan.conflicts, 2u);
}

TEST(PlanConversion, ALongShiftIsOneChain)
{
    // 10,000 files renumbered one up: the last runs first, and every row once.
    constexpr std::size_t kRows = 10'000;
    std::vector<FileEntry> targets;
    std::vector<NewNameEntry> newNames;
    std::vector<std::string> existing;
    for (std::size_t i = 0; i < kRows; ++i) {
        targets.push_back(test::fileRow("p" + std::to_string(i), 1024));
        newNames.push_back(test::newNameRow("p" + std::to_string(i + 1)));
        existing.push_back(targets.back().Name);
    }
    const RunPlan plan = PlanConversion(targets, newNames, opRename, true, NameSet(existing));
    // An ASSERT, because the loop below indexes steps up to kRows.
    ASSERT_EQ(plan.steps.size(), kRows);
    for (std::size_t k = 0; k < kRows; ++k) {
        // Step 0 must be row 9999, p9999 to p10000, the only new name that is free at the start.
        // Each step frees the name for the row before it, down to row 0 at step 9999.
        EXPECT_EQ(plan.steps[k], (PlanStep{static_cast<std::uint32_t>(kRows - 1 - k), StepKind::Convert}));
    }
    EXPECT_EQ(plan.conflicts, 0u);
    // A shift has a free end, so it must not be taken for a cycle however long it is.
    EXPECT_TRUE(plan.temporaryName.empty());
}

// Random lists over a few names, each plan carried out on a folder in memory whose moves never
// replace: every ready row must reach its new name with its own content, every row in conflict
// must stay as it was, and nothing else may change.
TEST(PlanConversion, EveryPlanRunsOnAFolderThatNeverReplaces)
{
    // The fixed seed makes a failing round come up again on the next run with the same standard
    // library; std::shuffle may give another order with a different one.
    std::mt19937 random(20261215);
    // Gives 0 to n - 1, so n must be at least 1.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // The first two forms of the temporary name belong to the universe, so cycles also occur in
    // folders where those are taken.
    const std::vector<std::string> universe = {"a", "b", "c", "d", "e", "f", ".zenkaru-swap", ".zenkaru-swap-1"};
    int cycles = 0;
    int conflicts = 0;
    for (int round = 0; round < 10000; ++round) {
        // Every fifth round copies, 2,000 of the 10,000; the others rename.
        const ConversionOperation operation = round % 5 == 0 ? opCopy : opRename;
        // The folder: some names of the universe, each holding its own name as content.
        std::map<std::string, std::string> folder;
        for (const std::string& name : universe) {
            if (pick(3) != 0) {
                folder[name] = name;
            }
        }
        std::vector<std::string> present;
        for (const auto& [name, content] : folder) {
            present.push_back(name);
        }
        std::shuffle(present.begin(), present.end(), random);
        // Targets: some entries of the folder (each once) and placeholders, going mostly to the
        // targets' own names in another order (chains and cycles), else to names of the universe
        // or to names nobody has.
        std::vector<FileEntry> targets;
        std::vector<NewNameEntry> newNames;
        // The + 1 allows a list with a row for each entry, and keeps the argument above zero when
        // the folder is empty.
        const int rows = pick(static_cast<int>(present.size()) + 1);
        for (int i = 0; i < rows; ++i) {
            FileEntry& target = targets.emplace_back();
            if (pick(8) != 0) {
                // Taking the shuffled entries by index gives no name to two rows. About one row in
                // eight is skipped and stays a placeholder.
                target.Name = present[static_cast<std::size_t>(i)];
                target.Bytes = 1024;
            }
        }
        // A permutation of the row numbers: row i is offered the old name of row order[i], which
        // is how chains and cycles come about.
        std::vector<std::size_t> order(targets.size());
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const std::string& shuffled = targets[order[i]].Name;
            // Four times in five the other row's old name, unless that row is a placeholder.
            // Otherwise one time in three "new0" to "new2", few enough to collide, else one of "a"
            // to "f"; pick(6) leaves out the two temporary forms at the end of the universe.
            const std::string newName = !shuffled.empty() && pick(5) != 0 ? shuffled
                                        : pick(3) == 0                    ? "new" + std::to_string(pick(3))
                                                                          : universe[static_cast<std::size_t>(pick(6))];
            newNames.push_back(test::newNameRow(newName));
        }
        const RunPlan plan = PlanConversion(targets, newNames, operation, true, NameSet(present));
        // Adds the round's number to each failure reported below it in this turn of the loop.
        SCOPED_TRACE("round " + std::to_string(round));
        RunPlan planOfCompact;
        PlanConversion(targets, compactOf(newNames), operation, true, NameSet(present), planOfCompact);
        ASSERT_EQ(planOfCompact, plan);
        PlanStates(targets, compactOf(newNames), operation, true, NameSet(present), planOfCompact);
        ASSERT_EQ(planOfCompact, withoutOrder(plan));
        // Counts rounds with at least one cycle, not the cycles themselves; the conflicts below
        // are counted by round too.
        cycles += plan.temporaryName.empty() ? 0 : 1;
        conflicts += plan.conflicts > 0 ? 1 : 0;

        // What the folder must hold afterwards: the ready rows' contents under their new names.
        std::map<std::string, std::string> expected = folder;
        // All old names go before any new name is entered. In one pass over a>b and b>a, the first
        // row would find b still there and the check below would fail. A copy leaves the old names
        // in place.
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (plan.states[i] == RowState::Ready && operation == opRename) {
                expected.erase(targets[i].Name);
            }
        }
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (plan.states[i] == RowState::Ready) {
                // Catches two ready rows with one new name, and a ready row whose new name belongs
                // to an entry that stays.
                ASSERT_FALSE(expected.contains(newNames[i].Name)) << "two end on " << newNames[i].Name;
                // The content of an entry is its first name, so the row's old name is what must be
                // found under the new one.
                expected[newNames[i].Name] = targets[i].Name;
            }
        }

        const std::string temporary = plan.temporaryName;
        if (!temporary.empty()) {
            // Checked before the first step, while the folder still holds all its first entries.
            ASSERT_FALSE(folder.contains(temporary));
        }
        // Each ready row: one Convert or Keep, or a ToTemp and later its FromTemp.
        std::vector<std::string> kindsOfRow(targets.size());
        for (const PlanStep& step : plan.steps) {
            ASSERT_EQ(plan.states[step.row], RowState::Ready);
            // Collects one letter for each step of the row, in the order they run. The lookup
            // needs the kinds numbered 0 to 3 as Convert, Keep, ToTemp, FromTemp.
            kindsOfRow[step.row] += "CKTF"[static_cast<int>(step.kind)];
            const std::string& oldName = targets[step.row].Name;
            const std::string& newName = newNames[step.row].Name;
            // The move that never replaces: the source must be there and the target must not. A
            // failed ASSERT leaves only this lambda, so the folder stays unchanged for that step
            // and the loop goes on with the failure recorded.
            const auto move = [&](const std::string& from, const std::string& to, bool copy) {
                ASSERT_TRUE(folder.contains(from)) << from;
                ASSERT_FALSE(folder.contains(to)) << from << " onto " << to;
                folder[to] = folder[from];
                if (!copy) {
                    folder.erase(from);
                }
            };
            switch (step.kind) {
            case StepKind::Convert:
                move(oldName, newName, operation == opCopy);
                break;
            case StepKind::Keep:
                // A kept row changes nothing in the folder; it only has to be there under its own
                // name at this point.
                ASSERT_EQ(oldName, newName);
                ASSERT_TRUE(folder.contains(oldName));
                break;
            case StepKind::ToTemp:
                ASSERT_FALSE(temporary.empty());
                // Passes false for the copy flag whatever the operation: the detour has to free
                // the old name, or the cycle could not turn.
                move(oldName, temporary, false);
                break;
            case StepKind::FromTemp:
                // Fails if the row of an earlier cycle has not left the temporary name, or if no
                // row was put there.
                move(temporary, newName, false);
                break;
            }
        }
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (plan.states[i] == RowState::Ready) {
                // "TF" also fixes the order: a row goes to the temporary name before it comes back
                // from it.
                EXPECT_TRUE(kindsOfRow[i] == "C" || kindsOfRow[i] == "K" || kindsOfRow[i] == "TF") << kindsOfRow[i];
            } else {
                // Rows in conflict and placeholders must have no step at all.
                EXPECT_EQ(kindsOfRow[i], "");
            }
        }
        // Compares names and contents of the whole folder, so an entry left on the temporary name
        // or a row that got another row's content shows up here.
        EXPECT_EQ(folder, expected);
        // Only what could not be planned is in conflict: a new name that stays taken.
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (plan.states[i] == RowState::Exists) {
                EXPECT_TRUE(folder.contains(newNames[i].Name)) << newNames[i].Name;
            }
        }
    }
    // The lists were of every kind.
    EXPECT_GT(cycles, 1000);
    // Without these lower bounds a change to the random choices could leave the lists so plain
    // that the checks above pass without meeting a cycle or a conflict.
    EXPECT_GT(conflicts, 1000);
}

// A planner asked again after the target list, its revision or the destination changed plans as a
// fresh one would: what it kept of the old names is never taken for rows it was not made from.
TEST(RunPlanner, ReplansAsAFreshPlannerAfterTheListOrTheDestinationChanged)
{
    // The arguments of one call to the planner that differ between calls; oldNames and newNames
    // are of equal length.
    struct Call
    {
        std::vector<std::string> oldNames; // the same list object, changed in place
        // A list with the same number may be taken as unchanged. The case with revision 0 swaps
        // the old names under that number and must still be planned afresh.
        std::uint64_t revision;
        bool sameFolder;
        std::vector<std::string> newNames;
    };
    // Two calls in a row to one planner; the second is where something kept from the first could
    // do harm.
    struct ReplanCase
    {
        const char* what;
        Call first;
        Call then;
    };
    // Each case changes another part of what the kept old names depend on. In the last one the
    // revision stays 7 while a row is added, so the number alone is not enough. "a/" is no usable
    // name, and the "a" kept from the first call must not stand in for it.
    const std::vector<ReplanCase> cases = {
        {"a keystroke: only the new names change",
         {{"a", "b"}, 7, true, {"b", "c"}},
         {{"a", "b"}, 7, true, {"c", "a"}}},
        {"a row's old name changed, a new revision",
         {{"a", "b"}, 7, true, {"b", "c"}},
         {{"a", "x"}, 8, true, {"b", "c"}}},
        {"an old name that is no name any more", {{"a", "b"}, 7, true, {"x", "y"}}, {{"a/", "b"}, 8, true, {"x", "y"}}},
        {"the list changed, revision unknown", {{"a", "b"}, 0, true, {"b", "a"}}, {{"b", "a"}, 0, true, {"b", "a"}}},
        {"another destination, same list", {{"a", "b"}, 7, false, {"b", "a"}}, {{"a", "b"}, 7, true, {"b", "a"}}},
        {"back into another destination", {{"a", "b"}, 7, true, {"b", "a"}}, {{"a", "b"}, 7, false, {"b", "a"}}},
        {"rows added, same revision number", {{"a"}, 7, true, {"b"}}, {{"a", "b"}, 7, true, {"b", "a"}}},
    };
    for (const ReplanCase& c : cases) {
        // Declared outside the loop over the two calls, so the planner sees the same vector object
        // refilled, not a new one it could tell apart by its address.
        std::vector<FileEntry> targets;
        std::vector<NewNameEntry> newNames;
        RunPlanner planner;
        // The result is reused as well, so what the first call left in it must be overwritten.
        RunPlan kept;
        for (const Call* call : {&c.first, &c.then}) {
            targets.clear();
            newNames.clear();
            for (std::size_t i = 0; i < call->oldNames.size(); ++i) {
                targets.push_back(test::fileRow(call->oldNames[i], 1024));
                newNames.push_back(test::newNameRow(call->newNames[i]));
            }
            // The destination holds the rows' old names, in the rows' folder or in another.
            const NameSet existing({"a", "b"});
            planner.planConversion(targets, call->revision, newNames, opRename, call->sameFolder, existing, kept);
            // The expected plan comes from the free function, which is given no earlier state. The
            // first call is compared too, not only the second.
            EXPECT_EQ(kept, PlanConversion(targets, newNames, opRename, call->sameFolder, existing)) << c.what;
        }
    }
}

// The old names made ahead of the plan tell which names are the rows' own, only for the rows they
// were made from in their own folder, and the plan that takes them is the plan without them.
TEST(RunPlanner, OldNamesMadeAheadServeTheirRowsAlone)
{
    // Beside two plain files, a placeholder, a name with a slash and a folder: only "a", "b" and
    // "e" can count as old names.
    const std::vector<FileEntry> targets = {test::fileRow("a", 1024), test::fileRow("b", 1024), {},
                                            test::fileRow("c/d", 1024), test::folderRow("e")};
    // Equal rows in another vector. The prepared names must not be used for them, so equal content
    // is not enough to pass for the same list.
    const std::vector<FileEntry> copy = targets;
    const NameSet existing({"x"});
    for (const bool sameFolder : {true, false}) {
        RunPlanner planner;
        EXPECT_FALSE(planner.isOldName(targets, "a")) << "nothing made yet";
        // The revision 3 is given again to planStates below, which lets the planner match the
        // names made here with that call.
        planner.prepareOldNames(targets, 3, sameFolder);
        for (const char* name : {"a", "b", "e"}) {
            // In another folder the rows' names are not their own there, so the answer is false
            // for the very same list.
            EXPECT_EQ(planner.isOldName(targets, name), sameFolder) << name;
            EXPECT_FALSE(planner.isOldName(copy, name)) << name << ": other rows";
        }
        // The placeholder's empty name, the unusable one, a name only the destination has, another
        // letter case, and two old names run together.
        for (const char* name : {"", "c/d", "x", "A", "ab"}) {
            EXPECT_FALSE(planner.isOldName(targets, name)) << name;
        }
        // The first list swaps a and b. The second sends two rows to x, which the destination also
        // holds, so ready rows and conflicts are both met.
        for (const std::vector<std::string>& names :
             {std::vector<std::string>{"b", "a", "p", "q", "r"}, std::vector<std::string>{"x", "x", "a", "q", "b"}}) {
            std::vector<NewNameEntry> newNames;
            for (const std::string& name : names) {
                newNames.push_back(test::newNameRow(name));
            }
            RunPlan plan;
            planner.planStates(targets, 3, compactOf(newNames), opRename, sameFolder, existing, plan);
            // planStates gives no steps, so the full plan is stripped of its order before the
            // comparison.
            EXPECT_EQ(plan, withoutOrder(PlanConversion(targets, newNames, opRename, sameFolder, existing)))
                << names[0] << ", same folder " << sameFolder;
        }
    }
}

// Covers both ways of filling a set, with the empty name as a member like any other.
TEST(NameSet, FindsEveryNameAndNoOther)
{
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        names.push_back("IMG_" + std::to_string(i) + ".JPG");
    }
    names.push_back("");
    names.push_back("写真.jpg");
    // Made at once, and one name at a time (its table grows on the way), each name twice.
    NameSet added;
    // Adding a name again must change nothing: the size is later compared with the 1,002 names,
    // not with twice as many.
    for (const std::string& name : names) {
        added.add(name);
        added.add(name);
    }
    // The braces copy the sets, so lookups in added run on a copy of the grown table.
    for (const NameSet& set : {NameSet(names), added}) {
        EXPECT_EQ(set.size(), names.size());
        for (const std::string& name : names) {
            EXPECT_TRUE(set.contains(name)) << name;
        }
        // Near misses: the next number, another letter case, the start of a longer name, a
        // trailing space, and two members run together.
        for (const char* other : {"IMG_1000.JPG", "img_1.jpg", "写真", "IMG_1.JPG ", "IMG_1.JPGIMG_2.JPG"}) {
            EXPECT_FALSE(set.contains(other)) << other;
        }
    }
    // An empty slot must not pass for the empty name, which is found only where it was added.
    EXPECT_FALSE(NameSet().contains(""));
}

} // namespace
} // namespace zenkaru
