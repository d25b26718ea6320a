/*
 * Copies the text byte by byte for a terminal, replacing control characters, and whole otherwise.
 */
#include "cli/ShownText.h"

namespace zenkaru {

void AppendShownText(std::string& out, std::string_view text, bool terminal)
{
    if (!terminal) {
        out += text;
        return;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f) {
            out += '?';
        } else if (byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // UTF-8 writes U+0080 to U+009F as 0xc2 and a second byte: 0xc2 0x85 gives one "?",
            // 0xc2 0xa9 passes.
            out += '?';
            ++i;
        } else {
            out += text[i];
        }
    }
}

} // namespace zenkaru
