#include "engine/RunPlan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

#include "engine/NewNameBuilder.h"
#include "engine/PlainName.h"

namespace zenkaru {
namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// Rows by one of their names (the old or the new), in an open-addressed table. A slot holds 1 + the
// row in its low bits (as many as the table has slots) and as much of the top of the name's hash
// as fits above, so that a probe reads a name only when the hashes agree: the tables are walked on
// every keystroke, on lists of 100,000 rows, and 4 bytes a slot keep them small. One row per
// name: the first that was added keeps it.
class RowTable final
{
public:
    // Empties the table for up to `names` names; the slots' memory is kept from call to call.
    void reset(std::size_t names)
    {
        const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, names * 2));
        m_slots.assign(capacity, kFree);
        m_mask = capacity - 1;
        m_rowBits = static_cast<unsigned>(std::countr_zero(capacity));
        m_rowMask = m_rowBits >= 32 ? ~0U : (1U << m_rowBits) - 1;
    }

    void prefetch(std::uint64_t hash) const { __builtin_prefetch(&m_slots[hash & m_mask]); }

    // The row added under this name, or kNone.
    template <typename NameOf> std::uint32_t find(std::string_view name, std::uint64_t hash, NameOf nameOf) const
    {
        const std::uint32_t tag = tagOf(hash);
        for (std::size_t slot = hash & m_mask; m_slots[slot] != kFree; slot = (slot + 1) & m_mask) {
            if (agrees(m_slots[slot], tag, name, nameOf)) {
                return rowOf(m_slots[slot]);
            }
        }
        return kNone;
    }

    // Adds row under its name and returns kNone, unless a row is there already: then that row.
    template <typename NameOf>
    std::uint32_t add(std::uint32_t row, std::string_view name, std::uint64_t hash, NameOf nameOf)
    {
        const std::uint32_t tag = tagOf(hash);
        std::size_t slot = hash & m_mask;
        for (; m_slots[slot] != kFree; slot = (slot + 1) & m_mask) {
            if (agrees(m_slots[slot], tag, name, nameOf)) {
                return rowOf(m_slots[slot]);
            }
        }
        m_slots[slot] = tag | (row + 1U);
        return kNone;
    }

private:
    static constexpr std::uint32_t kFree = 0;

    std::uint32_t tagOf(std::uint64_t hash) const
    {
        return m_rowBits >= 32 ? 0 : static_cast<std::uint32_t>((hash >> 32) << m_rowBits);
    }
    std::uint32_t rowOf(std::uint32_t slot) const { return (slot & m_rowMask) - 1; }
    template <typename NameOf>
    bool agrees(std::uint32_t slot, std::uint32_t tag, std::string_view name, NameOf nameOf) const
    {
        return (slot & ~m_rowMask) == tag && nameOf(rowOf(slot)) == name;
    }

    std::vector<std::uint32_t> m_slots;
    std::size_t m_mask = 0;
    unsigned m_rowBits = 0;
    std::uint32_t m_rowMask = 0;
};

// How many rows ahead the hash tables are asked to fetch their slot: enough to hide a trip to
// memory behind the rows between. The hashes of the rows between wait in a ring rather than a
// table of one per row.
constexpr std::size_t kPrefetchDistance = 8;
constexpr std::size_t kHashRing = 16; // a power of two above kPrefetchDistance
using HashRing = std::array<std::uint64_t, kHashRing>;

} // namespace

std::string_view RowStateCode(RowState state)
{
    switch (state) {
    case RowState::Duplicate:
        return "duplicate";
    case RowState::Exists:
        return "exists";
    case RowState::Invalid:
        return "invalid";
    case RowState::TooLong:
        return "too-long";
    case RowState::Ready:
    case RowState::Placeholder:
        break;
    }
    return {};
}

bool IsFolderRow(const FileEntry& target)
{
    return target.isFolder();
}

// The planner's tables. The old half is what comes of the old names alone; it stays valid for as
// long as the rows' source and revision stay the same, and the new half is made on every call.
struct RunPlanner::Tables
{
    enum class OldName : std::uint8_t {
        Invalid,     // no name a folder can hold
        Plain,       // can be in the folder, and is a name others may wait for
        Placeholder, // the row only takes a number
    };

    // What the old half was made from; revision 0 never matches.
    std::uint64_t oldRevision = 0;
    const void* oldSource = nullptr;
    std::size_t oldCount = 0;
    bool oldSameFolder = false;
    // What each row's old name is; the new half reads no target row but through these. olds (the
    // rows by old name) only when the rows stay in their folder.
    std::vector<OldName> oldNames;
    RowTable olds;

    RowTable news;
    std::vector<std::uint32_t> waiter;
    std::vector<std::uint8_t> marks; // RowMark bits

    bool oldHalfFits(std::uint64_t revision, const void* source, std::size_t count, bool sameFolder) const
    {
        return revision != 0 && revision == oldRevision && source == oldSource && count == oldCount &&
               sameFolder == oldSameFolder;
    }
};

namespace {

// The old half of the tables for `rows`.
template <typename Rows> void makeOldHalf(const Rows& rows, bool sameFolder, RunPlanner::Tables& t)
{
    const std::size_t count = rows.size();
    const auto oldNameOf = [&rows](std::uint32_t row) { return rows.oldName(row); };
    using OldName = RunPlanner::Tables::OldName;
    t.oldNames.assign(count, OldName::Invalid);
    for (std::size_t i = 0; i < count; ++i) {
        if (rows.placeholder(i)) {
            t.oldNames[i] = OldName::Placeholder;
        } else if (IsPlainName(rows.oldName(i))) {
            t.oldNames[i] = OldName::Plain;
        }
    }
    t.olds.reset(sameFolder ? count : 0);
    if (!sameFolder) {
        return;
    }
    HashRing hashes{};
    const auto prepare = [&](std::size_t i) {
        if (t.oldNames[i] == OldName::Plain) {
            hashes[i % kHashRing] = HashName(rows.oldName(i));
            t.olds.prefetch(hashes[i % kHashRing]);
        }
    };
    for (std::size_t i = 0; i < std::min(count, kPrefetchDistance); ++i) {
        prepare(i);
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kPrefetchDistance < count) {
            prepare(i + kPrefetchDistance);
        }
        if (t.oldNames[i] == OldName::Plain) {
            t.olds.add(static_cast<std::uint32_t>(i), rows.oldName(i), hashes[i % kHashRing], oldNameOf);
        }
    }
}

// The old half of `t` for `rows`, made unless it was made from them already.
template <typename Rows>
void takeOldHalf(const Rows& rows, std::uint64_t revision, const void* source, bool sameFolder, RunPlanner::Tables& t)
{
    if (!t.oldHalfFits(revision, source, rows.size(), sameFolder)) {
        t.oldRevision = 0;
        makeOldHalf(rows, sameFolder, t);
        t.oldRevision = revision;
        t.oldSource = source;
        t.oldCount = rows.size();
        t.oldSameFolder = sameFolder;
    }
}

// What the planner knows of a row besides its state, a byte for all.
enum RowMark : std::uint8_t {
    kKeeps = 1,  // its new name is its own old name, and it moves away: nothing moves
    kWaits = 2,  // another row must leave its new name first
    kPlaced = 4, // it has its steps
};

// The plan over any list of rows: `rows` tells each row's old and new name, whether it is a
// placeholder and whether it moves away from its old name. The old half of `t` is taken as it is
// when `revision` and `source` say the rows are those it was made from. Without `withSteps` only
// the states are made, and the tables the steps need are not.
template <typename Rows>
void planRows(const Rows& rows, std::uint64_t revision, const void* source, bool sameFolder, const NameSet& existing,
              RunPlan& plan, RunPlanner::Tables& t, bool withSteps = true)
{
    const std::size_t count = rows.size();
    takeOldHalf(rows, revision, source, sameFolder, t);
    const auto oldNameOf = [&rows](std::uint32_t row) { return rows.oldName(row); };
    const auto newNameOf = [&rows](std::uint32_t row) { return rows.newName(row); };

    std::vector<RowState>& states = plan.states;
    states.assign(count, RowState::Ready);
    plan.steps.clear();
    plan.temporaryName.clear();
    plan.conflicts = 0;

    // Each new name is read once: checked, hashed and its slots fetched a few rows ahead of the
    // row whose names the tables take, so that a trip to memory hides behind the rows between.
    // The list of 100,000 new names does not stay in the cache between two passes.
    using OldName = RunPlanner::Tables::OldName;
    HashRing newHash{};
    t.news.reset(count);
    const auto prepare = [&](std::size_t i) {
        if (t.oldNames[i] == OldName::Placeholder) {
            states[i] = RowState::Placeholder;
            return;
        }
        const std::string_view newName = rows.newName(i);
        if (t.oldNames[i] != OldName::Plain || !IsPlainName(newName)) {
            states[i] = RowState::Invalid;
        } else if (newName.size() > kMaxNameBytes) {
            states[i] = RowState::TooLong;
        } else {
            const std::uint64_t hash = HashName(newName);
            newHash[i % kHashRing] = hash;
            t.news.prefetch(hash);
            if (sameFolder) {
                t.olds.prefetch(hash);
            }
            existing.prefetch(hash);
        }
    };
    // waiter[j]: the row waiting for row j to leave its old name, made when the first row waits: most
    // lists have no chains. The row a row waits for is not kept: it is the row of its new name
    // among the old names.
    std::vector<std::uint32_t>& waiter = t.waiter;
    std::vector<std::uint8_t>& marks = t.marks;
    waiter.clear();
    marks.assign(count, 0);
    const auto waiterOf = [&](std::uint32_t row) { return waiter.empty() ? kNone : waiter[row]; };
    // A row that turns out to share its new name with a later row waits for nothing after all.
    // Duplicates are few: finding the row it waited for again costs less than a table of them.
    const auto unlink = [&](std::uint32_t row) {
        if ((marks[row] & kWaits) != 0) {
            const std::string_view newName = rows.newName(row);
            waiter[t.olds.find(newName, HashName(newName), oldNameOf)] = kNone;
        }
        marks[row] = 0;
    };
    for (std::size_t i = 0; i < std::min(count, kPrefetchDistance); ++i) {
        prepare(i);
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kPrefetchDistance < count) {
            prepare(i + kPrefetchDistance);
        }
        if (states[i] != RowState::Ready) {
            continue;
        }
        const auto row = static_cast<std::uint32_t>(i);
        const std::string_view newName = rows.newName(i);
        const std::uint64_t hash = newHash[i % kHashRing];
        const std::uint32_t taken = t.news.add(row, newName, hash, newNameOf);
        if (taken != kNone) {
            states[i] = RowState::Duplicate;
            states[taken] = RowState::Duplicate;
            unlink(taken);
            continue;
        }
        // The row that leaves this row's new name, if any.
        const std::uint32_t from = sameFolder ? t.olds.find(newName, hash, oldNameOf) : kNone;
        if (from == row && rows.movesAway(i)) {
            marks[i] = kKeeps;
        } else if (from != kNone && from != row && rows.movesAway(from)) {
            marks[i] = kWaits;
            if (waiter.empty()) {
                waiter.assign(count, kNone);
            }
            waiter[from] = row;
        } else if (from != kNone || existing.contains(newName, hash)) {
            states[i] = RowState::Exists;
        }
    }
    // A row in conflict stays where it is, and so does the row that waits for its name, and so on.
    for (std::size_t j = 0; j < count && !waiter.empty(); ++j) {
        if (!IsConflict(states[j])) {
            continue;
        }
        for (std::uint32_t i = waiter[j]; i != kNone && states[i] == RowState::Ready; i = waiter[i]) {
            states[i] = RowState::Exists;
        }
    }

    plan.conflicts = static_cast<std::size_t>(std::count_if(states.begin(), states.end(), IsConflict));
    if (!withSteps) {
        return;
    }

    // Chains from the row whose new name is free, each followed by the row waiting for its old name.
    plan.steps.reserve(count);
    for (std::size_t head = 0; head < count; ++head) {
        if (states[head] != RowState::Ready || (marks[head] & kWaits) != 0) {
            continue;
        }
        for (std::uint32_t i = static_cast<std::uint32_t>(head); i != kNone; i = waiterOf(i)) {
            plan.steps.push_back({i, (marks[i] & kKeeps) != 0 ? StepKind::Keep : StepKind::Convert});
            marks[i] |= kPlaced;
        }
    }
    // The first of ".zenkaru-swap", ".zenkaru-swap-1", ... that no entry and no row uses. Hidden, as
    // it lives only while a cycle turns.
    const auto used = [&](std::string_view name) {
        const std::uint64_t hash = HashName(name);
        return (sameFolder && t.olds.find(name, hash, oldNameOf) != kNone) ||
               t.news.find(name, hash, newNameOf) != kNone || existing.contains(name, hash);
    };
    // What is left are cycles: the first row of each steps aside to the temporary name, the others
    // follow it round, and it takes its new name last.
    for (std::size_t first = 0; first < count; ++first) {
        if (states[first] != RowState::Ready || (marks[first] & kPlaced) != 0) {
            continue;
        }
        if (plan.temporaryName.empty()) {
            plan.temporaryName = ".zenkaru-swap";
            for (std::size_t n = 1; used(plan.temporaryName); ++n) {
                plan.temporaryName = ".zenkaru-swap-" + std::to_string(n);
            }
        }
        const auto row = static_cast<std::uint32_t>(first);
        plan.steps.push_back({row, StepKind::ToTemp});
        marks[first] |= kPlaced;
        for (std::uint32_t i = waiter[first]; i != first; i = waiter[i]) {
            plan.steps.push_back({i, StepKind::Convert});
            marks[i] |= kPlaced;
        }
        plan.steps.push_back({row, StepKind::FromTemp});
    }
}

// PlanRow as the planner reads it.
struct PlanRows
{
    std::span<const PlanRow> rows;

    std::size_t size() const { return rows.size(); }
    std::string_view oldName(std::size_t i) const { return rows[i].oldName; }
    std::string_view newName(std::size_t i) const { return rows[i].newName; }
    bool placeholder(std::size_t i) const { return rows[i].placeholder; }
    bool movesAway(std::size_t i) const { return rows[i].movesAway; }
};

std::string_view nameAt(const std::vector<NewNameEntry>& names, std::size_t i)
{
    return names[i].Name;
}

std::string_view nameAt(const CompactNewNames& names, std::size_t i)
{
    return names.name(i);
}

// The run's lists as the planner reads them, without a copy: this runs on every keystroke.
template <typename NewNames> struct ConversionRows
{
    const std::vector<FileEntry>& targets;
    const NewNames& newNames;
    ConversionOperation operation;
    bool inStep;

    std::size_t size() const { return targets.size(); }
    std::string_view oldName(std::size_t i) const { return targets[i].Name; }
    // An empty new name is invalid: a row is never given a name meant for another.
    std::string_view newName(std::size_t i) const { return inStep ? nameAt(newNames, i) : std::string_view(); }
    bool placeholder(std::size_t i) const { return targets[i].isPlaceholder(); }
    bool movesAway(std::size_t i) const { return operation != opCopy || IsFolderRow(targets[i]); }
};

} // namespace

RunPlanner::RunPlanner() : m_tables(std::make_unique<Tables>()) {}

RunPlanner::~RunPlanner() = default;

void RunPlanner::planConversion(const std::vector<FileEntry>& targets, std::uint64_t targetsRevision,
                                const std::vector<NewNameEntry>& newNames, ConversionOperation operation,
                                bool sameFolder, const NameSet& existing, RunPlan& plan)
{
    planRows(ConversionRows<std::vector<NewNameEntry>>{targets, newNames, operation, newNames.size() == targets.size()},
             targetsRevision, &targets, sameFolder, existing, plan, *m_tables);
}

void RunPlanner::prepareOldNames(const std::vector<FileEntry>& targets, std::uint64_t targetsRevision, bool sameFolder)
{
    // The old half reads the old names alone.
    const std::vector<NewNameEntry> noNewNames;
    takeOldHalf(ConversionRows<std::vector<NewNameEntry>>{targets, noNewNames, opRename, false}, targetsRevision,
                &targets, sameFolder, *m_tables);
}

bool RunPlanner::isOldName(const std::vector<FileEntry>& targets, std::string_view name) const
{
    const Tables& t = *m_tables;
    if (t.oldRevision == 0 || t.oldSource != &targets || t.oldCount != targets.size() || !t.oldSameFolder) {
        return false;
    }
    const auto oldNameOf = [&targets](std::uint32_t row) { return std::string_view(targets[row].Name); };
    return t.olds.find(name, HashName(name), oldNameOf) != kNone;
}

void RunPlanner::planStates(const std::vector<FileEntry>& targets, std::uint64_t targetsRevision,
                            const CompactNewNames& newNames, ConversionOperation operation, bool sameFolder,
                            const NameSet& existing, RunPlan& plan)
{
    planRows(ConversionRows<CompactNewNames>{targets, newNames, operation, newNames.size() == targets.size()},
             targetsRevision, &targets, sameFolder, existing, plan, *m_tables, false);
}

void PlanRun(std::span<const PlanRow> rows, bool sameFolder, const NameSet& existing, RunPlan& plan)
{
    RunPlanner::Tables tables;
    planRows(PlanRows{rows}, 0, nullptr, sameFolder, existing, plan, tables);
}

void PlanConversion(const std::vector<FileEntry>& targets, const std::vector<NewNameEntry>& newNames,
                    ConversionOperation operation, bool sameFolder, const NameSet& existing, RunPlan& plan)
{
    RunPlanner().planConversion(targets, 0, newNames, operation, sameFolder, existing, plan);
}

RunPlan PlanConversion(const std::vector<FileEntry>& targets, const std::vector<NewNameEntry>& newNames,
                       ConversionOperation operation, bool sameFolder, const NameSet& existing)
{
    RunPlan plan;
    PlanConversion(targets, newNames, operation, sameFolder, existing, plan);
    return plan;
}

void PlanConversion(const std::vector<FileEntry>& targets, const CompactNewNames& newNames,
                    ConversionOperation operation, bool sameFolder, const NameSet& existing, RunPlan& plan)
{
    RunPlanner::Tables tables;
    planRows(ConversionRows<CompactNewNames>{targets, newNames, operation, newNames.size() == targets.size()}, 0,
             nullptr, sameFolder, existing, plan, tables);
}

void PlanStates(const std::vector<FileEntry>& targets, const CompactNewNames& newNames, ConversionOperation operation,
                bool sameFolder, const NameSet& existing, RunPlan& plan)
{
    RunPlanner().planStates(targets, 0, newNames, operation, sameFolder, existing, plan);
}

} // namespace zenkaru
