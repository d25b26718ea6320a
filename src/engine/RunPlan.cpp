#include "engine/RunPlan.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "engine/PlainName.h"

namespace zenkaru {
namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// The rows' old and new names in one open-addressed table. A slot holds the top half of the name's
// hash and which row's name it is, so that a probe reads a name only when the hashes agree: the
// table is walked twice per row on every keystroke, on lists of 100,000 rows.
template <typename Rows> class NameTable final
{
public:
    NameTable(const Rows& rows, std::size_t names) : m_rows(rows)
    {
        const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, names * 2));
        m_slots.assign(capacity, kFree);
        m_mask = capacity - 1;
    }

    void prefetch(std::uint64_t hash) const { __builtin_prefetch(&m_slots[hash & m_mask]); }

    // Adds row's old name, unless another row has the same old name already: then that row owns it.
    void addOld(std::uint32_t row, std::uint64_t hash)
    {
        std::size_t slot = hash & m_mask;
        for (; m_slots[slot] != kFree; slot = (slot + 1) & m_mask) {
            if (agrees(m_slots[slot], hash, m_rows.oldName(row)) && !isNew(m_slots[slot])) {
                return;
            }
        }
        m_slots[slot] = pack(hash, row * 2);
    }

    // Adds row's new name. `owner`: the row whose old name it is; `taken`: the first row that goes
    // to the same name before this one, which keeps the entry.
    void addNew(std::uint32_t row, std::uint64_t hash, std::uint32_t& owner, std::uint32_t& taken)
    {
        owner = kNone;
        taken = kNone;
        std::size_t slot = hash & m_mask;
        for (; m_slots[slot] != kFree; slot = (slot + 1) & m_mask) {
            if (agrees(m_slots[slot], hash, m_rows.newName(row))) {
                (isNew(m_slots[slot]) ? taken : owner) = rowOf(m_slots[slot]);
            }
        }
        if (taken == kNone) {
            m_slots[slot] = pack(hash, row * 2 + 1);
        }
    }

    bool contains(std::string_view name) const
    {
        const std::uint64_t hash = HashName(name);
        for (std::size_t slot = hash & m_mask; m_slots[slot] != kFree; slot = (slot + 1) & m_mask) {
            if (agrees(m_slots[slot], hash, name)) {
                return true;
            }
        }
        return false;
    }

private:
    static constexpr std::uint64_t kFree = 0;

    static std::uint64_t pack(std::uint64_t hash, std::uint32_t id) { return (hash & ~0xFFFFFFFFULL) | (id + 1U); }
    static bool isNew(std::uint64_t slot) { return ((slot & 0xFFFFFFFFU) - 1) % 2 == 1; }
    static std::uint32_t rowOf(std::uint64_t slot)
    {
        return static_cast<std::uint32_t>(((slot & 0xFFFFFFFFU) - 1) / 2);
    }

    std::string_view nameOf(std::uint64_t slot) const
    {
        return isNew(slot) ? m_rows.newName(rowOf(slot)) : m_rows.oldName(rowOf(slot));
    }
    bool agrees(std::uint64_t slot, std::uint64_t hash, std::string_view name) const
    {
        return (slot >> 32) == (hash >> 32) && nameOf(slot) == name;
    }

    const Rows& m_rows;
    std::vector<std::uint64_t> m_slots;
    std::size_t m_mask = 0;
};

// The first of ".zenkaru-swap", ".zenkaru-swap-1", ... that no entry and no row uses. Hidden, as it
// lives only while a cycle turns.
template <typename Rows> std::string temporaryName(const NameTable<Rows>& names, const NameSet& existing)
{
    std::string name = ".zenkaru-swap";
    for (std::size_t n = 1; names.contains(name) || existing.contains(name); ++n) {
        name = ".zenkaru-swap-" + std::to_string(n);
    }
    return name;
}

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
    return target.Size.empty() && target.Kind == kFolderKind;
}

namespace {

// The plan over any list of rows: `rows` tells each row's old and new name, whether it is a
// placeholder and whether it moves away from its old name.
template <typename Rows> void planRows(const Rows& rows, bool sameFolder, const NameSet& existing, RunPlan& plan)
{
    const std::size_t count = rows.size();
    std::vector<RowState>& states = plan.states;
    states.assign(count, RowState::Ready);
    plan.steps.clear();
    plan.temporaryName.clear();
    plan.conflicts = 0;

    // Each name is checked and hashed in one pass, while its bytes are at hand; the table's loops
    // then fetch their slots ahead. oldPlain: the old name can be in the folder, and is a name
    // others may wait for.
    std::vector<bool> oldPlain(count, false);
    std::vector<std::uint64_t> oldHash(sameFolder ? count : 0);
    std::vector<std::uint64_t> newHash(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (rows.placeholder(i)) {
            states[i] = RowState::Placeholder;
            continue;
        }
        const std::string_view oldName = rows.oldName(i);
        const std::string_view newName = rows.newName(i);
        oldPlain[i] = IsPlainName(oldName);
        if (oldPlain[i] && sameFolder) {
            oldHash[i] = HashName(oldName);
        }
        if (!oldPlain[i] || !IsPlainName(newName)) {
            states[i] = RowState::Invalid;
        } else if (newName.size() > kMaxNameBytes) {
            states[i] = RowState::TooLong;
        } else {
            newHash[i] = HashName(newName);
        }
    }

    NameTable<Rows> names(rows, sameFolder ? count * 2 : count);
    if (sameFolder) {
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kPrefetchDistance < count) {
                names.prefetch(oldHash[i + kPrefetchDistance]);
            }
            if (oldPlain[i]) {
                names.addOld(static_cast<std::uint32_t>(i), oldHash[i]);
            }
        }
    }
    // The row that leaves each row's new name, and the rows that go to one name.
    std::vector<std::uint32_t> owner(count, kNone);
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kPrefetchDistance < count) {
            names.prefetch(newHash[i + kPrefetchDistance]);
        }
        if (states[i] != RowState::Ready) {
            continue;
        }
        std::uint32_t taken = kNone;
        names.addNew(static_cast<std::uint32_t>(i), newHash[i], owner[i], taken);
        if (taken != kNone) {
            states[i] = RowState::Duplicate;
            states[taken] = RowState::Duplicate;
        }
    }

    // blocker[i]: the row that must leave row i's new name first; waiter[j] the other way round.
    std::vector<std::uint32_t> blocker(count, kNone);
    std::vector<std::uint32_t> waiter(count, kNone);
    std::vector<bool> keeps(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kPrefetchDistance < count && owner[i + kPrefetchDistance] == kNone) {
            existing.prefetch(newHash[i + kPrefetchDistance]);
        }
        if (states[i] != RowState::Ready) {
            continue;
        }
        const std::uint32_t from = owner[i];
        if (from == i && rows.movesAway(i)) {
            keeps[i] = true;
        } else if (from != kNone && from != i && rows.movesAway(from)) {
            blocker[i] = from;
            waiter[from] = static_cast<std::uint32_t>(i);
        } else if (from != kNone || existing.contains(rows.newName(i), newHash[i])) {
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
    std::vector<bool> placed(count, false);
    for (std::size_t head = 0; head < count; ++head) {
        if (states[head] != RowState::Ready || blocker[head] != kNone) {
            continue;
        }
        for (std::uint32_t i = static_cast<std::uint32_t>(head); i != kNone; i = waiter[i]) {
            plan.steps.push_back({i, keeps[i] ? StepKind::Keep : StepKind::Convert});
            placed[i] = true;
        }
    }
    // What is left are cycles: the first row of each steps aside to the temporary name, the others
    // follow it round, and it takes its new name last.
    for (std::size_t first = 0; first < count; ++first) {
        if (states[first] != RowState::Ready || placed[first]) {
            continue;
        }
        if (plan.temporaryName.empty()) {
            plan.temporaryName = temporaryName(names, existing);
        }
        plan.steps.push_back({first, StepKind::ToTemp});
        placed[first] = true;
        for (std::uint32_t i = waiter[first]; i != first; i = waiter[i]) {
            plan.steps.push_back({i, StepKind::Convert});
            placed[i] = true;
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

void PlanRun(std::span<const PlanRow> rows, bool sameFolder, const NameSet& existing, RunPlan& plan)
{
    planRows(PlanRows{rows}, sameFolder, existing, plan);
}

void PlanConversion(const std::vector<FileEntry>& targets, const std::vector<NewNameEntry>& newNames,
                    ConversionOperation operation, bool sameFolder, const NameSet& existing, RunPlan& plan)
{
    planRows(ConversionRows{targets, newNames, operation, newNames.size() == targets.size()}, sameFolder, existing,
             plan);
}

RunPlan PlanConversion(const std::vector<FileEntry>& targets, const std::vector<NewNameEntry>& newNames,
                       ConversionOperation operation, bool sameFolder, const NameSet& existing)
{
    RunPlan plan;
    PlanConversion(targets, newNames, operation, sameFolder, existing, plan);
    return plan;
}

} // namespace zenkaru
