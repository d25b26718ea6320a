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

std::unique_ptr<icu::Collator> makeCollator()
{
    UErrorCode error = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(UserLocaleId()), error));
    if (U_FAILURE(error)) {
        return nullptr;
    }
    // Secondary strength drops the third level, where letter case lives.
    collator->setStrength(icu::Collator::SECONDARY);
    return collator;
}

int compareBytes(std::string_view a, std::string_view b)
{
    const int result = a.compare(b);
    return (result > 0) - (result < 0);
}

} // namespace

int CompareTextIgnoreCase(std::string_view a, std::string_view b)
{
    static const std::unique_ptr<icu::Collator> collator = makeCollator();
    constexpr std::size_t kMaxLength = std::numeric_limits<int32_t>::max();
    if (!collator || a.size() > kMaxLength || b.size() > kMaxLength) {
        return compareBytes(a, b);
    }
    UErrorCode error = U_ZERO_ERROR;
    const UCollationResult result =
        collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                              icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), error);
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

} // namespace zenkaru
