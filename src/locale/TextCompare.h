#pragma once

#include <string>
#include <string_view>

namespace zenkaru {

// The list views' column order: the locale's linguistic comparison of the case-folded texts at
// tertiary strength, so that letter case alone makes no difference while full-width and half-width
// forms, and the kana, still do. Negative, zero or positive like strcmp; texts that are not UTF-8
// and compare equal only because their bad bytes read alike are ordered by their bytes.
int CompareTextIgnoreCase(std::string_view a, std::string_view b);

// A key whose bytes compare as CompareTextIgnoreCase compares the texts, made once per text for
// sorting many of them.
std::string TextSortKey(std::string_view text);

} // namespace zenkaru
