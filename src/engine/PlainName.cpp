#include "engine/PlainName.h"

#include <cstring>

namespace zenkaru {
namespace {

// Whether a byte of the word is zero: the classic test, eight bytes at once.
constexpr bool hasZeroByte(std::uint64_t word)
{
    return ((word - 0x0101010101010101ULL) & ~word & 0x8080808080808080ULL) != 0;
}

} // namespace

bool IsPlainName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    // "/" and NUL are looked for eight bytes at a time.
    constexpr std::uint64_t kSlashes = 0x2F2F2F2F2F2F2F2FULL;
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, name.data() + i, 8);
        if (hasZeroByte(word) || hasZeroByte(word ^ kSlashes)) {
            return false;
        }
    }
    for (; i < name.size(); ++i) {
        if (name[i] == '/' || name[i] == '\0') {
            return false;
        }
    }
    return true;
}

PlainNameFault CheckPlainName(std::string_view name)
{
    if (IsPlainName(name)) {
        return PlainNameFault::None;
    }
    if (name.empty()) {
        return PlainNameFault::Empty;
    }
    if (name == "." || name == "..") {
        return PlainNameFault::DotName;
    }
    if (name.find('/') != std::string_view::npos) {
        return PlainNameFault::Slash;
    }
    return PlainNameFault::Nul;
}

} // namespace zenkaru
