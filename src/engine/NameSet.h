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

    bool contains(std::string_view name) const;
    std::size_t size() const { return m_names.size(); }

private:
    std::vector<std::string> m_names;
    std::vector<std::uint32_t> m_slots; // 1 + index into m_names; 0 is a free slot
    std::size_t m_mask = 0;
};

} // namespace zenkaru
