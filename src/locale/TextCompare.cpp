#include "locale/TextCompare.h"

#include <cstdint>
#include <limits>
#include <memory>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include "locale/AsciiCollation.h"
#include "locale/UserLocale.h"
#include "locale/Utf8.h"

namespace zenkaru {
namespace {

enum class Digits { AsText, AsNumbers };

std::unique_ptr<icu::Collator> makeCollator(Digits digits)
{
    UErrorCode error = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(UserLocaleId()), error));
    if (U_FAILURE(error)) {
        return nullptr;
    }
    // Case is folded away beforehand; the third level keeps what else the locale tells apart.
    collator->setStrength(icu::Collator::TERTIARY);
    if (digits == Digits::AsNumbers) {
        collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, error);
        if (U_FAILURE(error)) {
            return nullptr;
        }
    }
    return collator;
}

const icu::Collator* collator(Digits digits)
{
    static const std::unique_ptr<icu::Collator> plain = makeCollator(Digits::AsText);
    static const std::unique_ptr<icu::Collator> natural = makeCollator(Digits::AsNumbers);
    return digits == Digits::AsText ? plain.get() : natural.get();
}

int compareBytes(std::string_view a, std::string_view b)
{
    const int result = a.compare(b);
    return (result > 0) - (result < 0);
}

constexpr std::size_t kMaxLength = std::numeric_limits<int32_t>::max();

icu::UnicodeString folded(std::string_view text)
{
    icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.foldCase(U_FOLD_CASE_DEFAULT);
    return unicode;
}

// Negative, zero or positive; `failed` when the collator could not compare the two.
int collate(const icu::Collator* c, std::string_view a, std::string_view b, bool& failed)
{
    failed = c == nullptr || a.size() > kMaxLength || b.size() > kMaxLength;
    if (failed) {
        return 0;
    }
    UErrorCode error = U_ZERO_ERROR;
    const UCollationResult result = c->compare(folded(a), folded(b), error);
    failed = U_FAILURE(error);
    return failed ? 0 : result;
}

// The key without its closing zero byte, so that keys can be joined behind one another.
std::string sortKey(const icu::Collator* c, std::string_view text)
{
    if (c == nullptr || text.size() > kMaxLength) {
        return std::string(text);
    }
    const icu::UnicodeString unicode = folded(text);
    std::string key(64 + 3 * text.size(), '\0');
    for (;;) {
        const int32_t length =
            c->getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
        if (length <= 0) {
            return std::string(text);
        }
        if (static_cast<std::size_t>(length) <= key.size()) {
            key.resize(static_cast<std::size_t>(length) - 1);
            return key;
        }
        key.resize(static_cast<std::size_t>(length));
    }
}

} // namespace

int CompareTextIgnoreCase(std::string_view a, std::string_view b)
{
    bool failed = false;
    const int result = collate(collator(Digits::AsText), a, b, failed);
    if (failed) {
        return compareBytes(a, b);
    }
    if (result != 0) {
        return result;
    }
    // ICU reads every ill-formed byte as U+FFFD, which would make different raw names equal;
    // their bytes give them a fixed order instead.
    if (!IsValidUtf8(a) || !IsValidUtf8(b)) {
        return compareBytes(a, b);
    }
    return 0;
}

int CompareTextNatural(std::string_view a, std::string_view b)
{
    bool failed = false;
    const int result = collate(collator(Digits::AsNumbers), a, b, failed);
    return failed || result == 0 ? CompareTextIgnoreCase(a, b) : result;
}

std::string TextSortKey(std::string_view text)
{
    return sortKey(collator(Digits::AsText), text);
}

std::string NaturalTextSortKey(std::string_view text)
{
    // A key holds no zero byte: the plain key after one decides only between equal natural keys.
    std::string key = sortKey(collator(Digits::AsNumbers), text);
    key += '\0';
    key += TextSortKey(text);
    return key;
}

namespace {

// Made on first use only, each some milliseconds of reading the collator.
const AsciiCollation& asciiCollation(Digits digits)
{
    if (digits == Digits::AsText) {
        static const AsciiCollation plain(UserLocaleId(), false);
        return plain;
    }
    static const AsciiCollation natural(UserLocaleId(), true);
    return natural;
}

} // namespace

void PrepareAsciiSortKeys(bool natural)
{
    asciiCollation(Digits::AsText);
    if (natural) {
        asciiCollation(Digits::AsNumbers);
    }
}

bool AppendAsciiSortKey(std::string_view text, bool natural, std::string& key)
{
    const AsciiCollation& plain = asciiCollation(Digits::AsText);
    if (!natural) {
        return plain.appendKey(text, key);
    }
    // As NaturalTextSortKey: the plain key after a zero byte decides between equal natural keys.
    const std::size_t before = key.size();
    if (asciiCollation(Digits::AsNumbers).appendKey(text, key)) {
        key += '\0';
        if (plain.appendKey(text, key)) {
            return true;
        }
    }
    key.resize(before);
    return false;
}

} // namespace zenkaru
