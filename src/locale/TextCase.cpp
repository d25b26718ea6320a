/*
 * Changes the letter case of UTF-8 text, with a direct route for ASCII and ICU for the rest. The
 * four public functions all end in appendMapped, which writes behind what the buffer already
 * holds. It shares one CaseMapper, built on first use, so the locale read then holds for the whole
 * run. When mapping cannot be done, the source text is appended as it is.
 */
#include "locale/TextCase.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include <unicode/ucasemap.h>
#include <unicode/uloc.h>

#include "locale/UserLocale.h"
#include "locale/Utf8.h"

namespace zenkaru {
namespace {

class CaseMapper final
{
public:
    CaseMapper()
    {
        const char* locale = UserLocaleId();
        UErrorCode error = U_ZERO_ERROR;
        m_map = ucasemap_open(locale, 0, &error);
        if (U_FAILURE(error)) {
            m_map = nullptr;
        }
        // Turkish and Azeri case i and I differently, so plain ASCII needs ICU there too.
        char language[ULOC_LANG_CAPACITY] = {};
        // A failure left over from ucasemap_open would make the next call return at once, leaving
        // the language empty and Turkish taken for plain.
        error = U_ZERO_ERROR;
        uloc_getLanguage(locale, language, sizeof language, &error);
        m_asciiIsPlain = std::strcmp(language, "tr") != 0 && std::strcmp(language, "az") != 0;
    }
    ~CaseMapper() { ucasemap_close(m_map); }
    CaseMapper(const CaseMapper&) = delete;
    CaseMapper& operator=(const CaseMapper&) = delete;

    const UCaseMap* map() const { return m_map; }
    bool asciiIsPlain() const { return m_asciiIsPlain; }

private:
    UCaseMap* m_map = nullptr;
    bool m_asciiIsPlain = true;
};

const CaseMapper& caseMapper()
{
    static const CaseMapper mapper;
    return mapper;
}

bool isAscii(std::string_view text)
{
    // The top bit survives the OR if one byte has it; empty text gives 0 and counts as ASCII.
    unsigned char any = 0;
    for (const char c : text) {
        any |= static_cast<unsigned char>(c);
    }
    return any < 0x80;
}

using IcuCaseFunction = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t, UErrorCode*);

bool appendMapped(std::string& out, std::string_view text, bool upper)
{
    const CaseMapper& mapper = caseMapper();
    const std::size_t start = out.size();
    if (mapper.asciiIsPlain() && isAscii(text)) {
        out.append(text);
        const char from = upper ? 'a' : 'A';
        for (std::size_t i = start; i < out.size(); ++i) {
            // Characters below the range wrap to large values, so one comparison tests both ends:
            // for upper, 'a' gives 0 and '`' gives 255.
            if (static_cast<unsigned char>(out[i] - from) < 26) {
                out[i] = static_cast<char>(out[i] ^ 0x20);
            }
        }
        return true;
    }
    if (!IsValidUtf8(text)) {
        out.append(text);
        return false;
    }
    // Lengths beyond int32 cannot be file names; such a text is left as it is.
    if (mapper.map() == nullptr || text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 4)) {
        out.append(text);
        return true;
    }
    const IcuCaseFunction map = upper ? ucasemap_utf8ToUpper : ucasemap_utf8ToLower;
    const auto sourceLength = static_cast<int32_t>(text.size());
    // Mapping rarely changes the length; when it grows past the room ICU says how much it needs.
    int32_t room = sourceLength + 16;
    // The second attempt has the exact size: twenty "ŉ" take 40 bytes, get room for 56 and need 60
    // in upper case.
    for (int attempt = 0; attempt < 2; ++attempt) {
        out.resize(start + static_cast<std::size_t>(room));
        UErrorCode error = U_ZERO_ERROR;
        const int32_t length = map(mapper.map(), out.data() + start, room, text.data(), sourceLength, &error);
        if (error == U_BUFFER_OVERFLOW_ERROR) {
            room = length;
            continue;
        }
        if (U_FAILURE(error)) {
            break;
        }
        out.resize(start + static_cast<std::size_t>(length));
        return true;
    }
    // Drops partial output; the result is still true, since the text was valid UTF-8.
    out.resize(start);
    out.append(text);
    return true;
}

} // namespace

std::string ToUpperText(std::string_view text)
{
    std::string out;
    appendMapped(out, text, true);
    return out;
}

std::string ToLowerText(std::string_view text)
{
    std::string out;
    appendMapped(out, text, false);
    return out;
}

bool AppendUpperText(std::string& out, std::string_view text)
{
    // The text must not point into out, whose bytes may move as it grows.
    return appendMapped(out, text, true);
}

bool AppendLowerText(std::string& out, std::string_view text)
{
    return appendMapped(out, text, false);
}

} // namespace zenkaru
