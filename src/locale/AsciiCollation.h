#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zenkaru {

// Sort keys for names of printable ASCII characters, made without the collator: each character
// becomes its rank in the collator's own order, read from the collator once, and with numeric
// collation a run of digits becomes its number. Among the names it takes, the keys' bytes compare
// as the collator compares the case-folded names. It refuses a name holding anything else (a
// control character, a byte above 127, a character the locale joins with others, a number of more
// than 254 digits), and every name when the locale's settings are beyond a table (punctuation
// ignored, letter case as a level of its own).
class AsciiCollation final
{
public:
    // The table of the collator of `localeId` at tertiary strength, runs of digits as numbers when
    // `numeric`: the lists' order.
    AsciiCollation(const char* localeId, bool numeric);

    // Appends the key of `text` and returns true, or returns false and leaves `key` as it was.
    bool appendKey(std::string_view text, std::string& key) const;

    // False when the table takes no name at all.
    bool usable() const { return m_usable; }

private:
    // A character's rank, 0 for one the table cannot settle. Ranks leave out 0 and 255.
    std::array<std::uint8_t, 128> m_rank{};
    // The rank of every number, between the characters the collator puts before numbers and after.
    std::uint8_t m_numberRank = 0;
    bool m_numeric = false;
    bool m_usable = false;
};

} // namespace zenkaru
