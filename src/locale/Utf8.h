#pragma once

#include <cstddef>
#include <string_view>

namespace zenkaru {

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or values above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// True unless `pos` lies inside a well-formed multibyte character. The bytes of an ill-formed
// sequence count as one character each, so that names that are not UTF-8 are still searched safely.
bool IsUtf8CharacterBoundary(std::string_view text, std::size_t pos);

// The byte length of the first character of `text`; 0 for an empty text.
std::size_t Utf8FirstCharacterLength(std::string_view text);

} // namespace zenkaru
