#pragma once

#include <cstdint>
#include <string_view>

namespace zenkaru {

// Why a text cannot be the name of an entry inside a folder.
enum class PlainNameFault : std::uint8_t {
    None,
    Empty,
    DotName, // "." or "..": the folder itself or its parent
    Slash,   // it would name an entry of another folder
    Nul,     // the system cuts the name there
};

// A name that stays inside its folder: CheckPlainName(name) == PlainNameFault::None. Asked for every
// name on every rebuild of the new names and for every row of a run, so it is the fast form.
bool IsPlainName(std::string_view name);

PlainNameFault CheckPlainName(std::string_view name);

} // namespace zenkaru
