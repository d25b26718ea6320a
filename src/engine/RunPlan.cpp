#include "engine/RunPlan.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "engine/PlainName.h"

namespace zenkaru {
namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// Rows by one of their names (the old or the new), in an open-addressed table. A slot holds the
// top half of the name's hash and 1 + the row, so that a probe reads a name only when the hashes
// agree: the tables are walked on every keystroke, on lists of 100,000 rows. One row per name: the
// first that was added keeps it.
class RowTable final
{
public:
    // Empties the table for up to `names` names; the slots' memory is kept from call to call.
    void reset(std::size_t names)
    {
        const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, names * 2));
        m_slots.assign(capacity, kFree);
        m_mask = capacity - 1;
    }

    void prefetch(std::uint64_t hash) const { __builtin_prefetch(&m_slots[hash & m_mask]); }

    // The row added under this name, or kNone.
    template <typename NameOf> std::uint32_t find(std::string_view name, std::uint64_t hash, NameOf nameOf) const
    {
        for (std::size_t slot = hash & m_mask; m_slots[slot] != kFree; slot = (slot + 1) & m_mask) {
            if (agrees(m_slots[slot], hash, name, nameOf)) {
                return rowOf(m_slots[slot]);
            }
        }
        return kNone;
    }

    // Adds row under its name and returns kNone, unless a row is there already: then that row.
    template <typename NameOf>
    std::uint32_t add(std::uint32_t row, std::string_view name, std::uint64_t hash, NameOf nameOf)
    {
        std::size_t slot = hash & m_mask;
        for (; m_slots[slot] != kFree; slot = (slot + 1) & m_mask) {
            if (agrees(m_slots[slot], hash, name, nameOf)) {
                return rowOf(m_slots[slot]);
            }
        }
        m_slots[slot] = (hash & ~0xFFFFFFFFULL) | (row + 1U);
        return kNone;
    }

private:
    static constexpr std::uint64_t kFree = 0;

    static std::uint32_t rowOf(std::uint64_t slot) { return static_cast<std::uint32_t>((slot & 0xFFFFFFFFU) - 1); }
    template <typename NameOf>
    static bool agrees(std::uint64_t slot, std::uint64_t hash, std::string_view name, NameOf nameOf)
    {
        return (slot >> 32) == (hash >> 32) && nameOf(rowOf(slot)) == name;
    }

    std::vector<std::uint64_t> m_slots;
    std::size_t m_mask = 0;
};

// How many rows ahead the hash tables are asked to fetch their slot: enough to hide a trip to
// memory behind the rows between.
constexpr std::size_t kPrefetchDistance = 8;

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
    // What each row's old name is; the new half reads no target row but through these. oldHash
    // and olds (the rows by old name) only when the rows stay in their folder.
    std::vector<OldName> oldNames;
    std::vector<std::uint64_t> oldHash;
    RowTable olds;

    std::vector<std::uint64_t> newHash;
    std::vector<std::uint8_t> inExisting; // the destination holds the row's new name
    RowTable news;
    std::vector<std::uint32_t> owner;
    std::vector<std::uint32_t> blocker;
    std::vector<std::uint32_t> waiter;
    std::vector<std::uint8_t> keeps;
    std::vector<std::uint8_t> placed;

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
    t.oldHash.assign(sameFolder ? count : 0, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (rows.placeholder(i)) {
            t.oldNames[i] = OldName::Placeholder;
            continue;
        }
        const std::string_view oldName = rows.oldName(i);
        if (IsPlainName(oldName)) {
            t.oldNames[i] = OldName::Plain;
            if (sameFolder) {
                t.oldHash[i] = HashName(oldName);
            }
        }
    }
    t.olds.reset(sameFolder ? count : 0);
    if (sameFolder) {
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kPrefetchDistance < count) {
                t.olds.prefetch(t.oldHash[i + kPrefetchDistance]);
            }
            if (t.oldNames[i] == OldName::Plain) {
                t.olds.add(static_cast<std::uint32_t>(i), rows.oldName(i), t.oldHash[i], oldNameOf);
            }
        }
    }
}

// The plan over any list of rows: `rows` tells each row's old and new name, whether it is a
// placeholder and whether it moves away from its old name. The old half of `t` is taken as it is
// when `revision` and `source` say the rows are those it was made from.
template <typename Rows>
void planRows(const Rows& rows, std::uint64_t revision, const void* source, bool sameFolder, const NameSet& existing,
              RunPlan& plan, RunPlanner::Tables& t)
{
    const std::size_t count = rows.size();
    if (!t.oldHalfFits(revision, source, count, sameFolder)) {
        t.oldRevision = 0;
        makeOldHalf(rows, sameFolder, t);
        t.oldRevision = revision;
        t.oldSource = source;
        t.oldCount = count;
        t.oldSameFolder = sameFolder;
    }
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
    std::vector<std::uint64_t>& newHash = t.newHash;
    std::vector<std::uint8_t>& inExisting = t.inExisting;
    newHash.assign(count, 0);
    inExisting.assign(count, 0);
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
            newHash[i] = HashName(newName);
            t.news.prefetch(newHash[i]);
            if (sameFolder) {
                t.olds.prefetch(newHash[i]);
            }
            existing.prefetch(newHash[i]);
        }
    };
    // The row that leaves each row's new name, and the rows that go to one name.
    std::vector<std::uint32_t>& owner = t.owner;
    owner.assign(count, kNone);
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
        if (sameFolder) {
            owner[i] = t.olds.find(newName, newHash[i], oldNameOf);
        }
        if (owner[i] == kNone) {
            inExisting[i] = existing.contains(newName, newHash[i]) ? 1 : 0;
        }
        const std::uint32_t taken = t.news.add(row, newName, newHash[i], newNameOf);
        if (taken != kNone) {
            states[i] = RowState::Duplicate;
            states[taken] = RowState::Duplicate;
        }
    }

    // blocker[i]: the row that must leave row i's new name first; waiter[j] the other way round.
    std::vector<std::uint32_t>& blocker = t.blocker;
    std::vector<std::uint32_t>& waiter = t.waiter;
    std::vector<std::uint8_t>& keeps = t.keeps;
    blocker.assign(count, kNone);
    waiter.assign(count, kNone);
    keeps.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (states[i] != RowState::Ready) {
            continue;
        }
        const std::uint32_t from = owner[i];
        if (from == i && rows.movesAway(i)) {
            keeps[i] = 1;
        } else if (from != kNone && from != i && rows.movesAway(from)) {
            blocker[i] = from;
            waiter[from] = static_cast<std::uint32_t>(i);
        } else if (from != kNone || inExisting[i]) {
            states[i] = RowState::Exists;
        }
    }
    // A row in conflict stays where it is, and so does the row that waits for its name, and so on.
    for (std::size_t j = 0; j < count; ++j) {
        if (!IsConflict(states[j])) {
            continue;
        }
        for (std::uint32_t i = waiter[j]; i != kNone && states[i] == RowState::Ready; i = waiter[i]) {
            states[i] = RowState::Exists;
        }
    }

    // Chains from the row whose new name is free, each followed by the row waiting for its old name.
    plan.steps.reserve(count);
    std::vector<std::uint8_t>& placed = t.placed;
    placed.assign(count, 0);
    for (std::size_t head = 0; head < count; ++head) {
        if (states[head] != RowState::Ready || blocker[head] != kNone) {
            continue;
        }
        for (std::uint32_t i = static_cast<std::uint32_t>(head); i != kNone; i = waiter[i]) {
            plan.steps.push_back({i, keeps[i] ? StepKind::Keep : StepKind::Convert});
            placed[i] = 1;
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
        if (states[first] != RowState::Ready || placed[first]) {
            continue;
        }
        if (plan.temporaryName.empty()) {
            plan.temporaryName = ".zenkaru-swap";
            for (std::size_t n = 1; used(plan.temporaryName); ++n) {
                plan.temporaryName = ".zenkaru-swap-" + std::to_string(n);
            }
        }
        plan.steps.push_back({first, StepKind::ToTemp});
        placed[first] = 1;
        for (std::uint32_t i = waiter[first]; i != first; i = waiter[i]) {
            plan.steps.push_back({i, StepKind::Convert});
            placed[i] = 1;
        }
        plan.steps.push_back({first, StepKind::FromTemp});
    }

    plan.conflicts = static_cast<std::size_t>(std::count_if(states.begin(), states.end(), IsConflict));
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

// The run's lists as the planner reads them, without a copy: this runs on every keystroke.
struct ConversionRows
{
    const std::vector<FileEntry>& targets;
    const std::vector<NewNameEntry>& newNames;
    ConversionOperation operation;
    bool inStep;

    std::size_t size() const { return targets.size(); }
    std::string_view oldName(std::size_t i) const { return targets[i].Name; }
    // An empty new name is invalid: a row is never given a name meant for another.
    std::string_view newName(std::size_t i) const
    {
        return inStep ? std::string_view(newNames[i].Name) : std::string_view();
    }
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
    planRows(ConversionRows{targets, newNames, operation, newNames.size() == targets.size()}, targetsRevision, &targets,
             sameFolder, existing, plan, *m_tables);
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

} // namespace zenkaru
