#include "locale/TextCompare.h"

#include <cstdint>
#include <limits>
#include <memory>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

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
    // Secondary strength drops the third level, where letter case lives.
    collator->setStrength(icu::Collator::SECONDARY);
    if (digits == Digits::AsNumbers) {
        collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, error);
        if (U_FAILURE(error)) {
            return nullptr;
        }
    }
    return collator;
}

int compareBytes(std::string_view a, std::string_view b)
{
    const int result = a.compare(b);
    return (result > 0) - (result < 0);
}

// Negative, zero or positive; `failed` when the collator could not compare the two.
int collate(const icu::Collator* collator, std::string_view a, std::string_view b, bool& failed)
{
    constexpr std::size_t kMaxLength = std::numeric_limits<int32_t>::max();
    failed = collator == nullptr || a.size() > kMaxLength || b.size() > kMaxLength;
    if (failed) {
        return 0;
    }
    UErrorCode error = U_ZERO_ERROR;
    const UCollationResult result =
        collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                              icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), error);
    failed = U_FAILURE(error);
    return failed ? 0 : result;
}

} // namespace

int CompareTextIgnoreCase(std::string_view a, std::string_view b)
{
    static const std::unique_ptr<icu::Collator> collator = makeCollator(Digits::AsText);
    bool failed = false;
    const int result = collate(collator.get(), a, b, failed);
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
    static const std::unique_ptr<icu::Collator> collator = makeCollator(Digits::AsNumbers);
    bool failed = false;
    const int result = collate(collator.get(), a, b, failed);
    return failed || result == 0 ? CompareTextIgnoreCase(a, b) : result;
}

} // namespace zenkaru
