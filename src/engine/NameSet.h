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
// rebuild. Names compare as bytes, as the file system compares them.
class NameSet final
{
public:
    NameSet() = default;
    explicit NameSet(std::vector<std::string> names);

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
    std::size_t size() const { return m_names.size(); }

private:
    std::vector<std::string> m_names;
    // The top half of the name's hash, and 1 + its index in m_names; 0 is a free slot. The hash
    // spares reading a name that cannot be the one asked for.
    std::vector<std::uint64_t> m_slots;
    std::size_t m_mask = 0;
};

} // namespace zenkaru
