/*
 * Decodes UTF-8 with ICU's macros, which give a negative code point for an ill-formed sequence.
 * The functions share no state and accept any bytes: validation stops at the first bad sequence,
 * while the other two still give an answer for such text.
 */
#include "locale/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <unicode/utf8.h>

namespace zenkaru {
namespace {

// Continuation bytes have the top bits 10: 0x81 & 0xC0 is 0x80, but a lead byte such as 0xE3 gives
// 0xC0.
bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

bool IsValidUtf8(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        // U8_NEXT counts in int32; a name never comes near that, but stay safe for any text.
        const std::size_t chunkStart = i;
        const auto chunkLength =
            static_cast<int32_t>(std::min<std::size_t>(size - chunkStart, std::numeric_limits<int32_t>::max()));
        int32_t offset = 0;
        UChar32 c = 0;
        U8_NEXT(bytes + chunkStart, offset, chunkLength, c);
        if (c < 0) {
            return false;
        }
        // The offset counts from chunkStart, so it is added to that and not to the whole text's
        // start.
        i = chunkStart + static_cast<std::size_t>(offset);
    }
    return true;
}

bool IsUtf8CharacterBoundary(std::string_view text, std::size_t pos)
{
    if (pos == 0 || pos >= text.size() || !isContinuationByte(text[pos])) {
        return true;
    }
    // A character has at most three bytes after its lead, so a lead further back cannot reach
    // `pos`.
    const std::size_t earliest = pos >= 3 ? pos - 3 : 0;
    for (std::size_t lead = pos; lead-- > earliest;) {
        if (!isContinuationByte(text[lead])) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data() + lead);
            const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size() - lead, 4));
            std::int32_t offset = 0;
            UChar32 c = 0;
            U8_NEXT(bytes, offset, length, c);
            // For the bytes E3 81 82 and pos 1, the lead is at 0 and the character ends at 3, past
            // pos, so this is no boundary.
            return c < 0 || lead + static_cast<std::size_t>(offset) <= pos;
        }
    }
    return true;
}

std::size_t Utf8FirstCharacterLength(std::string_view text)
{
    if (text.empty()) {
        return 0;
    }
    // A character takes at most four bytes, so four are enough to look at.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), 4));
    std::int32_t end = 0;
    U8_FWD_1(text.data(), end, length);
    return static_cast<std::size_t>(end);
}

} // namespace zenkaru
