/*
 * Splits name texts at their date tokens, tells which dates a mode's texts need, and orders rows
 * by shooting date. TokenText parses a text once; expandInto() then joins the pieces with one set
 * of date texts per call. Its literal segments are views, so the parsed text must stay alive and
 * unchanged as long as the TokenText is used.
 */
#include "engine/NameTokens.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "engine/ColumnSort.h"

namespace zenkaru {
namespace {

// The order must match DateToken: a position here is the token number, the bit in m_tokens and the
// index into dateTexts.
constexpr std::array<std::string_view, 3> kTokens = {kTakenToken, kModifiedToken, kCreatedToken};

} // namespace

TokenText::TokenText(std::string_view text)
{
    std::size_t literalStart = 0;
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        for (std::size_t t = 0; t < kTokens.size(); ++t) {
            if (text.substr(at).starts_with(kTokens[t])) {
                if (at > literalStart) {
                    m_segments.push_back({text.substr(literalStart, at - literalStart), -1});
                }
                m_segments.push_back({{}, static_cast<int>(t)});
                m_tokens |= 1u << t;
                literalStart = at + kTokens[t].size();
                // The loop searches on from at + 1, thus right behind the token: "A<更新日時>B" gives
                // "A", token 1 and "B".
                at = literalStart - 1;
                break;
            }
        }
    }
    if (literalStart < text.size()) {
        m_segments.push_back({text.substr(literalStart), -1});
    }
}

void TokenText::expandInto(std::string& out, const std::string (&dateTexts)[3]) const
{
    out.clear();
    for (const Segment& segment : m_segments) {
        if (segment.token < 0) {
            out.append(segment.literal);
        } else {
            out.append(dateTexts[segment.token]);
        }
    }
}

bool NamesUseToken(const ConversionSettings& settings, DateToken token)
{
    // Modes 1 and 5 use none of these texts, so a token left in a field does not count there.
    switch (settings.rdgpMode) {
    case 0:
    case 2:
    case 4:
        return TokenText(settings.cbboxFName).uses(token) || TokenText(settings.cbboxBName).uses(token);
    case 3:
        return TokenText(settings.cbboxNewStr).uses(token);
    default:
        return false;
    }
}

bool NamesUseDates(const ConversionSettings& settings)
{
    return NamesUseToken(settings, DateToken::Taken) || NamesUseToken(settings, DateToken::Modified) ||
           NamesUseToken(settings, DateToken::Created);
}

std::vector<int> ShootingDateOrder(const std::vector<FileEntry>& rows, const std::vector<RowDates>& dates,
                                   bool naturalOrder)
{
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    const TextOrder textOrder = naturalOrder ? TextOrder::Natural : TextOrder::Plain;
    // A row beyond the end of dates counts as 0.0.
    const auto dateOf = [&](int i) { return static_cast<std::size_t>(i) < dates.size() ? dates[i].taken : 0.0; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const FileEntry& ra = rows[a];
        const FileEntry& rb = rows[b];
        if (ra.isPlaceholder() || rb.isPlaceholder()) {
            // Two placeholders compare as equal, so the stable sort keeps their order.
            return !ra.isPlaceholder() && rb.isPlaceholder();
        }
        if (dateOf(a) != dateOf(b)) {
            return dateOf(a) < dateOf(b);
        }
        const int byName = CompareColumnTexts(ra.Name, rb.Name, textOrder);
        // Names differing only in case tie in the text order; by bytes "A.jpg" precedes "a.jpg".
        return byName != 0 ? byName < 0 : ra.Name < rb.Name;
    });
    return order;
}

} // namespace zenkaru
