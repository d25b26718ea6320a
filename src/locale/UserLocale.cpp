#include "locale/UserLocale.h"

#include <cstring>
#include <string>

#include <unicode/uloc.h>

namespace zenkaru {

const char* UserLocaleId()
{
    static const std::string id = [] {
        const char* found = uloc_getDefault();
        char language[ULOC_LANG_CAPACITY] = {};
        UErrorCode error = U_ZERO_ERROR;
        uloc_getLanguage(found, language, sizeof language, &error);
        // ICU turns the C and POSIX locales into en_US_POSIX, whose collation orders by code point.
        if (U_FAILURE(error) || language[0] == '\0' || std::strcmp(found, "en_US_POSIX") == 0) {
            return std::string("ja");
        }
        return std::string(found);
    }();
    return id.c_str();
}

} // namespace zenkaru
