/*
 * Limits a start number by comparing digits as text, so input of any length cannot overflow.
 */
#include "engine/StartNumber.h"

#include <algorithm>

namespace zenkaru {

bool ApplyStartNumberRule(std::string& text)
{
    if (text.empty()) {
        text = "0";
        return false;
    }
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const std::size_t first = std::min(text.find_first_not_of('0'), text.size());
    const std::string_view digits = std::string_view(text).substr(first);
    // Leading zeros are skipped first; five-digit texts then compare in numeric order: "0010001"
    // becomes "10001", above "10000".
    if (digits.size() > 5 || (digits.size() == 5 && digits > "10000")) {
        text = "10000";
        return true;
    }
    return false;
}

} // namespace zenkaru
