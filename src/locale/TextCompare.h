#pragma once

#include <string>
#include <string_view>

namespace zenkaru {

// The list views' column order: the locale's linguistic comparison of the case-folded texts at
// tertiary strength, so that letter case alone makes no difference. Negative, zero or positive
// like strcmp; texts that are not UTF-8 and compare equal only because their bad bytes read alike
// are ordered by their bytes.
int CompareTextIgnoreCase(std::string_view a, std::string_view b);

// The same order with every run of digits compared as the number it writes: img_2 before img_10.
// Texts that this leaves equal (img_02 and img_2) fall back to the order above.
int CompareTextNatural(std::string_view a, std::string_view b);

// Keys whose bytes compare as the two comparisons compare the texts, made once per text for
// sorting many of them.
std::string TextSortKey(std::string_view text);
std::string NaturalTextSortKey(std::string_view text);

// For names of printable ASCII characters, keys made from a table read once from the collator, far
// faster than the keys above: among the names it takes, they compare as TextSortKey's keys do
// (NaturalTextSortKey's when `natural`). Appends the key and returns true; for any other name
// returns false and leaves `key` as it was. Never compare these keys with the collator's.
bool AppendAsciiSortKey(std::string_view text, bool natural, std::string& key);
// Reads the tables AppendAsciiSortKey uses from the collator now (some milliseconds), so that a
// thread can do it while another lists a folder. Safe to call from any thread, and more than once.
void PrepareAsciiSortKeys(bool natural);

} // namespace zenkaru
