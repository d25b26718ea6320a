#include "locale/TextCompare.h"

#include <cstdint>
#include <limits>
#include <memory>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include "locale/UserLocale.h"
#include "locale/Utf8.h"

namespace zenkaru {
namespace {

std::unique_ptr<icu::Collator> makeCollator()
{
    UErrorCode error = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(UserLocaleId()), error));
    if (U_FAILURE(error)) {
        return nullptr;
    }
    // Case is folded away beforehand; the third level keeps the width and kana differences.
    collator->setStrength(icu::Collator::TERTIARY);
    return collator;
}

const icu::Collator* collator()
{
    static const std::unique_ptr<icu::Collator> instance = makeCollator();
    return instance.get();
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

} // namespace

int CompareTextIgnoreCase(std::string_view a, std::string_view b)
{
    const icu::Collator* const c = collator();
    if (c == nullptr || a.size() > kMaxLength || b.size() > kMaxLength) {
        return compareBytes(a, b);
    }
    UErrorCode error = U_ZERO_ERROR;
    const UCollationResult result = c->compare(folded(a), folded(b), error);
    if (U_FAILURE(error)) {
        return compareBytes(a, b);
    }
    if (result != UCOL_EQUAL) {
        return result;
    }
    // ICU reads every ill-formed byte as U+FFFD, which would make different raw names equal;
    // their bytes give them a fixed order instead.
    if (!IsValidUtf8(a) || !IsValidUtf8(b)) {
        return compareBytes(a, b);
    }
    return 0;
}

std::string TextSortKey(std::string_view text)
{
    const icu::Collator* const c = collator();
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
            key.resize(static_cast<std::size_t>(length) - 1); // without its closing zero byte
            return key;
        }
        key.resize(static_cast<std::size_t>(length));
    }
}

} // namespace zenkaru
