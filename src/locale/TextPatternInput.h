#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zenkaru {

// Texts that regular expressions are matched against again and again (the old names, keystroke
// after keystroke) in the form ICU reads them, made once: one UTF-16 buffer for all of them, so
// that a matcher is given it once and only moves its region from text to text.
class TextPatternInput final
{
public:
    void clear();
    // The next text; texts are numbered from 0 in the order added.
    void add(std::string_view text);
    std::size_t size() const { return m_forms.size(); }

private:
    friend class TextPattern;

    enum Form : std::uint8_t {
        Bytes, // not valid UTF-8, or no room left in the buffer: matched over its bytes
        Wide,  // in the buffer
        Ascii, // in the buffer, one unit per byte
    };
    std::u16string m_units;
    std::vector<std::uint32_t> m_starts{0}; // where each text begins in m_units, and where the last ends
    std::vector<Form> m_forms;
};

} // namespace zenkaru
