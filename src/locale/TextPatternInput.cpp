#include "locale/TextPatternInput.h"

#include <limits>

#include <unicode/ustring.h>

namespace zenkaru {

void TextPatternInput::clear()
{
    m_units.clear();
    m_starts.assign(1, 0);
    m_forms.clear();
}

void TextPatternInput::add(std::string_view text)
{
    // ICU indexes a text in 32 bits; texts beyond that are matched one by one.
    constexpr std::size_t kMaxUnits = std::numeric_limits<std::int32_t>::max();
    const std::size_t used = m_units.size();
    Form form = Bytes;
    if (text.size() <= kMaxUnits - used) {
        // A text never has more UTF-16 units than UTF-8 bytes.
        m_units.resize(used + text.size());
        UErrorCode status = U_ZERO_ERROR;
        std::int32_t length = 0;
        u_strFromUTF8(m_units.data() + used, static_cast<std::int32_t>(text.size()), &length, text.data(),
                      static_cast<std::int32_t>(text.size()), &status);
        if (U_SUCCESS(status)) {
            form = static_cast<std::size_t>(length) == text.size() ? Ascii : Wide;
            m_units.resize(used + static_cast<std::size_t>(length));
        } else {
            m_units.resize(used);
        }
    }
    m_forms.push_back(form);
    m_starts.push_back(static_cast<std::uint32_t>(m_units.size()));
}

} // namespace zenkaru
