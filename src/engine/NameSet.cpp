#include "engine/NameSet.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace zenkaru {

std::uint64_t HashName(std::string_view name)
{
    // Eight bytes at a time, each folded in by a multiply and a shift; names are short.
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
    std::uint64_t hash = 0xBF58476D1CE4E5B9ULL ^ name.size();
    const char* bytes = name.data();
    std::size_t left = name.size();
    while (left >= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes, 8);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
        bytes += 8;
        left -= 8;
    }
    if (left > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes, left);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
    }
    hash *= 0x94D049BB133111EBULL;
    return hash ^ (hash >> 32);
}

NameSet::NameSet(std::vector<std::string> names) : m_names(std::move(names))
{
    // At most half full, so that a probe ends soon.
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, m_names.size() * 2));
    m_slots.assign(capacity, 0);
    m_mask = capacity - 1;
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        const std::uint64_t hash = HashName(m_names[i]);
        if (contains(m_names[i], hash)) {
            continue;
        }
        std::size_t slot = hash & m_mask;
        while (m_slots[slot] != 0) {
            slot = (slot + 1) & m_mask;
        }
        m_slots[slot] = (hash & ~0xFFFFFFFFULL) | (i + 1);
    }
}

bool NameSet::contains(std::string_view name, std::uint64_t hash) const
{
    if (m_slots.empty()) {
        return false;
    }
    for (std::size_t slot = hash & m_mask; m_slots[slot] != 0; slot = (slot + 1) & m_mask) {
        if ((m_slots[slot] >> 32) == (hash >> 32) && m_names[(m_slots[slot] & 0xFFFFFFFFU) - 1] == name) {
            return true;
        }
    }
    return false;
}

} // namespace zenkaru
