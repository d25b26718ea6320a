/*
 * Inserts the text first, then erases the last equal item found beforehand.
 */
#include "engine/AddInputHistory.h"

#include <algorithm>
#include <iterator>

namespace zenkaru {

void AddInputHistory(std::vector<std::string>& items, const std::string& text)
{
    if (text.empty()) {
        return;
    }
    const auto last = std::find(items.rbegin(), items.rend(), text);
    const std::ptrdiff_t found = last == items.rend() ? -1 : std::distance(last, items.rend()) - 1;
    items.insert(items.begin(), text);
    // The insert shifted the old copy by one: adding "a" to {b, a} finds 1 and erases 2.
    if (found >= 0) {
        items.erase(items.begin() + found + 1);
    }
}

} // namespace zenkaru
