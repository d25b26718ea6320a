#include "locale/AsciiCollation.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>

namespace zenkaru {
namespace {

// The collator numbers a run of at most this many digits (leading zeros left out) as one.
constexpr std::size_t kMaxNumberDigits = 254;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

char16_t folded(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

using Collator = std::unique_ptr<UCollator, decltype(&ucol_close)>;

int collate(const Collator& collator, std::u16string_view a, std::u16string_view b)
{
    return ucol_strcoll(collator.get(), a.data(), static_cast<int32_t>(a.size()), b.data(),
                        static_cast<int32_t>(b.size()));
}

// Flags the characters of every contraction and context of the collator spelled in ASCII alone:
// a name of ASCII can hold only those. The root order has none (a test holds ICU to that), so the
// locale's own tailoring tells them all, at a small part of the cost of walking the root's
// thousands of contractions. False when the collator does not tell them.
bool flagJoinedCharacters(const Collator& collator, std::array<bool, 128>& joined)
{
    UErrorCode error = U_ZERO_ERROR;
    const std::unique_ptr<USet, decltype(&uset_close)> set(ucol_getTailoredSet(collator.get(), &error), &uset_close);
    if (U_FAILURE(error)) {
        return false;
    }
    const int32_t items = uset_getItemCount(set.get());
    std::vector<UChar> text(64);
    for (int32_t i = 0; i < items; ++i) {
        UChar32 start = 0;
        UChar32 end = 0;
        int32_t length =
            uset_getItem(set.get(), i, &start, &end, text.data(), static_cast<int32_t>(text.size()), &error);
        if (error == U_BUFFER_OVERFLOW_ERROR) {
            error = U_ZERO_ERROR;
            text.resize(static_cast<std::size_t>(length));
            length = uset_getItem(set.get(), i, &start, &end, text.data(), length, &error);
        }
        if (U_FAILURE(error)) {
            return false;
        }
        // Single characters the locale orders anew are no contraction: their weights tell them.
        const auto first = text.begin();
        const auto last = first + length;
        if (length > 1 && std::all_of(first, last, [](UChar c) { return c < 128; })) {
            for (auto c = first; c != last; ++c) {
                joined[folded(*c)] = true;
            }
        }
    }
    return true;
}

} // namespace

AsciiCollation::AsciiCollation(const char* localeId, bool numeric) : m_numeric(numeric)
{
    UErrorCode error = U_ZERO_ERROR;
    const Collator collator(ucol_open(localeId, &error), &ucol_close);
    if (U_FAILURE(error)) {
        return;
    }
    ucol_setStrength(collator.get(), UCOL_TERTIARY);
    ucol_setAttribute(collator.get(), UCOL_NUMERIC_COLLATION, numeric ? UCOL_ON : UCOL_OFF, &error);
    // Ignorable punctuation and a level for letter case weigh a character more than once.
    const bool oneWeight = ucol_getAttribute(collator.get(), UCOL_ALTERNATE_HANDLING, &error) == UCOL_NON_IGNORABLE &&
                           ucol_getAttribute(collator.get(), UCOL_CASE_LEVEL, &error) == UCOL_OFF;
    std::array<bool, 128> joined{};
    if (U_FAILURE(error) || !oneWeight || !flagJoinedCharacters(collator, joined)) {
        return;
    }

    // Each character that has one collation element of its own, by its primary weight. The
    // folded names hold no capital letters; with numeric collation, digits stand in numbers.
    struct Weight
    {
        std::int32_t primary;
        char16_t c;
        bool beforeNumbers;
    };
    std::vector<Weight> weights;
    for (char16_t c = u' '; c < 127; ++c) {
        if (joined[c] || folded(c) != c || (numeric && isDigit(static_cast<char>(c)))) {
            continue;
        }
        UCollationElements* elements = ucol_openElements(collator.get(), &c, 1, &error);
        const std::int32_t element = ucol_next(elements, &error);
        const std::int32_t after = ucol_next(elements, &error);
        ucol_closeElements(elements);
        if (U_FAILURE(error)) {
            return;
        }
        if (element != UCOL_NULLORDER && after == UCOL_NULLORDER && ucol_primaryOrder(element) != 0) {
            weights.push_back({ucol_primaryOrder(element), c, false});
        }
    }
    std::sort(weights.begin(), weights.end(), [](const Weight& a, const Weight& b) { return a.primary < b.primary; });

    // Numbers take one rank: a character must sort before the smallest number and the largest
    // alike, or after both.
    const bool numbers =
        numeric && std::none_of(joined.begin() + '0', joined.begin() + '9' + 1, [](bool j) { return j; });
    if (numbers) {
        const std::u16string largest(kMaxNumberDigits, u'9');
        std::erase_if(weights, [&](Weight& weight) {
            const std::u16string_view c(&weight.c, 1);
            const int smallest = collate(collator, c, u"0");
            weight.beforeNumbers = smallest == UCOL_LESS;
            return smallest == UCOL_EQUAL || smallest != collate(collator, c, largest);
        });
        if (!std::is_partitioned(weights.begin(), weights.end(), [](const Weight& w) { return w.beforeNumbers; })) {
            return;
        }
    }

    std::uint8_t rank = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const bool firstAfterNumbers = numbers && !weights[i].beforeNumbers && m_numberRank == 0;
        if (firstAfterNumbers) {
            m_numberRank = ++rank;
        }
        if (i == 0 || firstAfterNumbers || weights[i].primary != weights[i - 1].primary) {
            ++rank;
        }
        m_rank[weights[i].c] = rank;
    }
    if (numbers && m_numberRank == 0) {
        m_numberRank = ++rank;
    }
    for (char c = 'A'; c <= 'Z'; ++c) {
        m_rank[static_cast<std::size_t>(c)] = m_rank[static_cast<std::size_t>(folded(c))];
    }

    // The collator itself must agree with the ranks on every pair of characters, and on each
    // character against a number.
    for (const Weight& a : weights) {
        for (const Weight& b : weights) {
            if (sign(collate(collator, {&a.c, 1}, {&b.c, 1})) != sign(m_rank[a.c] - m_rank[b.c])) {
                return;
            }
        }
        if (numbers && sign(collate(collator, {&a.c, 1}, u"10")) != sign(m_rank[a.c] - m_numberRank)) {
            return;
        }
    }
    m_usable = !weights.empty() || numbers;
}

bool AsciiCollation::appendKey(std::string_view text, std::string& key) const
{
    if (!m_usable) {
        return false;
    }
    const std::size_t before = key.size();
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (m_numeric && isDigit(text[i]) && m_numberRank != 0) {
            std::size_t end = i;
            while (end < text.size() && isDigit(text[end])) {
                ++end;
            }
            // Leading zeros count for nothing: 007 is the number 7, and 000 the number 0.
            std::size_t first = i;
            while (first + 1 < end && text[first] == '0') {
                ++first;
            }
            if (end - first > kMaxNumberDigits) {
                key.resize(before);
                return false;
            }
            // The number of digits first, so that a longer number is the larger one; then the
            // digits two to a byte (numbers of one length pair theirs alike), a short key that
            // sorts mostly by its first bytes.
            key += static_cast<char>(m_numberRank);
            key += static_cast<char>(end - first);
            for (std::size_t d = first; d < end; d += 2) {
                const int high = text[d] - '0';
                key += static_cast<char>(d + 1 < end ? 1 + 10 * high + (text[d + 1] - '0') : 1 + high);
            }
            i = end;
            continue;
        }
        const std::uint8_t rank = c < m_rank.size() ? m_rank[c] : 0;
        if (rank == 0) {
            key.resize(before);
            return false;
        }
        key += static_cast<char>(rank);
        ++i;
    }
    return true;
}

} // namespace zenkaru
