#include "engine/RunPlan.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace zenkaru {
namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// A name that stays inside its folder; anything else would reach into another folder or the
// folder itself.
bool isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// Every old and new name of the rows, each with the row that leaves it and the row that takes it.
class NameTable final
{
public:
    struct Entry
    {
        std::string_view name;
        std::uint32_t oldRow = kNone;
        std::uint32_t newRow = kNone;
    };

    explicit NameTable(std::size_t names)
    {
        const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, names * 2));
        m_slots.assign(capacity, kNone);
        m_mask = capacity - 1;
        m_entries.reserve(names);
    }

    // The index of the name's entry, made when it is new.
    std::uint32_t find(std::string_view name)
    {
        std::size_t slot = HashName(name) & m_mask;
        while (m_slots[slot] != kNone) {
            if (m_entries[m_slots[slot]].name == name) {
                return m_slots[slot];
            }
            slot = (slot + 1) & m_mask;
        }
        m_slots[slot] = static_cast<std::uint32_t>(m_entries.size());
        m_entries.push_back(Entry{name});
        return m_slots[slot];
    }

    Entry& operator[](std::uint32_t index) { return m_entries[index]; }

    bool contains(std::string_view name) const
    {
        for (std::size_t slot = HashName(name) & m_mask; m_slots[slot] != kNone; slot = (slot + 1) & m_mask) {
            if (m_entries[m_slots[slot]].name == name) {
                return true;
            }
        }
        return false;
    }

private:
    std::vector<std::uint32_t> m_slots;
    std::vector<Entry> m_entries;
    std::size_t m_mask = 0;
};

// The first of ".zenkaru-swap", ".zenkaru-swap-1", ... that no entry and no row uses. Hidden, as it
// lives only while a cycle turns.
std::string temporaryName(const NameTable& names, const NameSet& existing)
{
    std::string name = ".zenkaru-swap";
    for (std::size_t n = 1; names.contains(name) || existing.contains(name); ++n) {
        name = ".zenkaru-swap-" + std::to_string(n);
    }
    return name;
}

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
    return target.Kind == kFolderKind && target.Size.empty();
}

void PlanRun(std::span<const PlanRow> rows, bool sameFolder, const NameSet& existing, RunPlan& plan)
{
    const std::size_t count = rows.size();
    std::vector<RowState>& states = plan.states;
    states.assign(count, RowState::Ready);
    plan.steps.clear();
    plan.temporaryName.clear();
    plan.conflicts = 0;

    for (std::size_t i = 0; i < count; ++i) {
        const PlanRow& row = rows[i];
        if (row.placeholder) {
            states[i] = RowState::Placeholder;
        } else if (!isPlainName(row.oldName) || !isPlainName(row.newName)) {
            states[i] = RowState::Invalid;
        } else if (row.newName.size() > kMaxNameBytes) {
            states[i] = RowState::TooLong;
        }
    }

    NameTable names(sameFolder ? count * 2 : count);
    if (sameFolder) {
        for (std::size_t i = 0; i < count; ++i) {
            if (states[i] != RowState::Placeholder && isPlainName(rows[i].oldName)) {
                NameTable::Entry& entry = names[names.find(rows[i].oldName)];
                // Two rows of one entry: the first one owns it, the other fails on the disk.
                if (entry.oldRow == kNone) {
                    entry.oldRow = static_cast<std::uint32_t>(i);
                }
            }
        }
    }
    // The entry of each row's new name, and the rows that go to one name.
    std::vector<std::uint32_t> target(count, kNone);
    for (std::size_t i = 0; i < count; ++i) {
        if (states[i] != RowState::Ready) {
            continue;
        }
        target[i] = names.find(rows[i].newName);
        NameTable::Entry& entry = names[target[i]];
        if (entry.newRow == kNone) {
            entry.newRow = static_cast<std::uint32_t>(i);
        } else {
            states[i] = RowState::Duplicate;
            states[entry.newRow] = RowState::Duplicate;
        }
    }

    // blocker[i]: the row that must leave row i's new name first; waiter[j] the other way round.
    std::vector<std::uint32_t> blocker(count, kNone);
    std::vector<std::uint32_t> waiter(count, kNone);
    std::vector<bool> keeps(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        if (states[i] != RowState::Ready) {
            continue;
        }
        const std::uint32_t owner = names[target[i]].oldRow;
        if (owner == i && rows[i].movesAway) {
            keeps[i] = true;
        } else if (owner != kNone && owner != i && rows[owner].movesAway) {
            blocker[i] = owner;
            waiter[owner] = static_cast<std::uint32_t>(i);
        } else if (owner != kNone || existing.contains(rows[i].newName)) {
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

void PlanConversion(const std::vector<FileEntry>& targets, const std::vector<NewNameEntry>& newNames,
                    ConversionOperation operation, bool sameFolder, const NameSet& existing, RunPlan& plan)
{
    const bool inStep = newNames.size() == targets.size();
    std::vector<PlanRow> rows(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const FileEntry& target = targets[i];
        PlanRow& row = rows[i];
        row.oldName = target.Name;
        // An empty new name is invalid: a row is never given a name meant for another.
        row.newName = inStep ? std::string_view(newNames[i].Name) : std::string_view();
        row.placeholder = target.isPlaceholder();
        row.movesAway = operation != opCopy || IsFolderRow(target);
    }
    PlanRun(rows, sameFolder, existing, plan);
}

RunPlan PlanConversion(const std::vector<FileEntry>& targets, const std::vector<NewNameEntry>& newNames,
                       ConversionOperation operation, bool sameFolder, const NameSet& existing)
{
    RunPlan plan;
    PlanConversion(targets, newNames, operation, sameFolder, existing, plan);
    return plan;
}

} // namespace zenkaru
