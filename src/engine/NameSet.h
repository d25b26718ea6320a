#pragma once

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

} // namespace zenkaru
