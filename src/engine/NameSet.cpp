/*
 * A hash set with linear probing: the low bits of a name's hash pick the slot where the search
 * starts, its high bits form the tag kept in the slot. add() skips a known name, enlarges the
 * table if needed, appends the bytes and lets place() record the index. grow() rebuilds all slots
 * by hashing the stored names again, as the slots keep only part of each hash. Names are not
 * removed, which lets a lookup stop at the first free slot.
 */
#include "engine/NameSet.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace zenkaru {

std::uint64_t HashName(std::string_view name)
{
    // Eight bytes at a time, each folded in by a multiply and a shift; names are short.
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
    // The length goes in because a short tail is padded with zeros: "a" and "a" plus a zero byte
    // would otherwise hash alike.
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

NameSet::NameSet(const std::vector<std::string>& names)
{
    std::size_t bytes = 0;
    for (const std::string& name : names) {
        bytes += name.size();
    }
    m_bytes.reserve(bytes);
    m_ends.reserve(names.size());
    grow(names.size());
    for (const std::string& name : names) {
        add(name);
    }
}

void NameSet::add(std::string_view name)
{
    const std::uint64_t hash = HashName(name);
    if (contains(name, hash)) {
        return;
    }
    // The ends are 32-bit. Checked before anything changes, so a throw leaves the set as it was.
    if (m_bytes.size() + name.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("NameSet: too many name bytes");
    }
    // At most half full, so that a probe ends soon.
    if ((m_ends.size() + 1) * 2 > m_slots.size()) {
        // With 16 slots the ninth name needs 18, so grow(16) makes 32.
        grow(std::max(m_ends.size() + 1, m_slots.size()));
    }
    m_bytes.append(name);
    m_ends.push_back(static_cast<std::uint32_t>(m_bytes.size()));
    place(hash, m_ends.size() - 1);
}

void NameSet::place(std::uint64_t hash, std::size_t index)
{
    std::size_t slot = hash & m_mask;
    while (m_slots[slot] != 0) {
        slot = (slot + 1) & m_mask;
    }
    m_slots[slot] = tagOf(hash) | static_cast<std::uint32_t>(index + 1);
}

void NameSet::grow(std::size_t names)
{
    // A power of two, so that m_mask can wrap a probe: 9 names ask for 18 slots and get 32.
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, names * 2));
    m_slots.assign(capacity, 0);
    m_mask = capacity - 1;
    m_indexBits = static_cast<unsigned>(std::countr_zero(capacity));
    for (std::size_t i = 0; i < m_ends.size(); ++i) {
        place(HashName(nameAt(i)), i);
    }
}

bool NameSet::contains(std::string_view name, std::uint64_t hash) const
{
    if (m_slots.empty()) {
        return false;
    }
    const std::uint32_t tag = tagOf(hash);
    const std::uint32_t mask = indexMask();
    for (std::size_t slot = hash & m_mask; m_slots[slot] != 0; slot = (slot + 1) & m_mask) {
        if ((m_slots[slot] & ~mask) == tag && nameAt((m_slots[slot] & mask) - 1) == name) {
            return true;
        }
    }
    return false;
}

} // namespace zenkaru
