#pragma once

#include "types/ConversionSettings.h"
#include "types/FileEntry.h"
#include "types/RowDates.h"

#include <string>
#include <string_view>
#include <vector>

namespace zenkaru {

// The per-file dates a name text may hold. They are plain text in the settings files; "<" and ">"
// never stand in names made on the original platform, so older files keep their meaning.
inline constexpr std::string_view kTakenToken = "<撮影日時>";
inline constexpr std::string_view kModifiedToken = "<更新日時>";
inline constexpr std::string_view kCreatedToken = "<作成日時>";

enum class DateToken { Taken, Modified, Created };

// A name text split into literal runs and tokens, once per rebuild. Any other text in angle
// brackets is a literal run.
class TokenText final
{
public:
    TokenText() = default;
    explicit TokenText(std::string_view text);

    bool hasTokens() const { return m_tokens != 0; }
    bool uses(DateToken token) const { return (m_tokens & bit(token)) != 0; }

    // The text with each token replaced by dateTexts[token].
    void expandInto(std::string& out, const std::string (&dateTexts)[3]) const;

private:
    static unsigned bit(DateToken token) { return 1u << static_cast<unsigned>(token); }
    struct Segment
    {
        std::string_view literal;
        int token = -1;
    };
    std::vector<Segment> m_segments;
    unsigned m_tokens = 0;
};

// The name texts the mode of `settings` uses that hold a token: front and back texts (modes 0, 2
// and 4) and the replacement text (mode 3).
bool NamesUseToken(const ConversionSettings& settings, DateToken token);
bool NamesUseDates(const ConversionSettings& settings);

// Orders rows by their shooting dates (`dates` belongs to `rows` row by row), rows of one instant by
// name as the name order compares them, then by their bytes; placeholders go last in their order.
// Element k is the index of the row that comes k-th.
std::vector<int> ShootingDateOrder(const std::vector<FileEntry>& rows, const std::vector<RowDates>& dates,
                                   bool naturalOrder);

} // namespace zenkaru
