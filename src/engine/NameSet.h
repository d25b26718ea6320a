#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zenkaru {

// A 64-bit hash of a name's bytes, for the tables that look names up once per row.
std::uint64_t HashName(std::string_view name);

// The names of the entries of a folder: read once per listing, asked once per row on every
// rebuild. Names compare as bytes, as the file system compares them. The names lie end to end in
// one buffer and the table holds 4 bytes a slot: a folder of a million names must not cost a
// string object each.
class NameSet final
{
public:
    NameSet() = default;
    explicit NameSet(const std::vector<std::string>& names);

    // Adds a name unless it is there already.
    void add(std::string_view name);

    bool contains(std::string_view name) const { return contains(name, HashName(name)); }
    // The same with the name's HashName, when the caller has it already.
    bool contains(std::string_view name, std::uint64_t hash) const;
    // Asks for the slot of a name with this hash to be fetched ahead of a contains().
    void prefetch(std::uint64_t hash) const
    {
        if (!m_slots.empty()) {
            __builtin_prefetch(&m_slots[hash & m_mask]);
        }
    }
    std::size_t size() const { return m_ends.size(); }

private:
    std::string_view nameAt(std::size_t index) const
    {
        const std::size_t begin = index == 0 ? 0 : m_ends[index - 1];
        return std::string_view(m_bytes).substr(begin, m_ends[index] - begin);
    }
    // A slot holds the index + 1 of its name in the low bits (as many as the table has slots, so
    // the index always fits) and as much of the top of the hash as fits above; 0 is a free slot.
    // The hash spares reading a name that cannot be the one asked for.
    std::uint32_t tagOf(std::uint64_t hash) const
    {
        return m_indexBits >= 32 ? 0 : static_cast<std::uint32_t>((hash >> 32) << m_indexBits);
    }
    std::uint32_t indexMask() const { return m_indexBits >= 32 ? ~0U : (1U << m_indexBits) - 1; }
    void place(std::uint64_t hash, std::size_t index);
    // Makes room for `names` names, at most half filling the table.
    void grow(std::size_t names);

    std::string m_bytes;
    std::vector<std::uint32_t> m_ends; // where each name ends in m_bytes
    std::vector<std::uint32_t> m_slots;
    std::size_t m_mask = 0;
    unsigned m_indexBits = 0;
};

// Rows of a list by their names, which the list holds: `nameOf(row)` gives a row's name. An
// open-addressed table whose slot holds 1 + the row in its low bits (as many as the table has
// slots) and as much of the top of the name's hash as fits above, so that a probe reads a name
// only when the hashes agree: the planner's tables are walked on every keystroke, on lists of
// 100,000 rows, and 4 bytes a slot keep them small. One row per name: the first that was added
// keeps it.
class NameTable final
{
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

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

} // namespace zenkaru
