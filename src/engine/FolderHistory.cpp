/*
 * Moves a folder to the front of the list in place; no length limit is applied here.
 */
#include "engine/FolderHistory.h"

#include "locale/TextCase.h"

namespace zenkaru {

std::string AddFolderHistory(std::vector<std::string>& items, const std::string& path)
{
    const std::string lowered = ToLowerText(path);
    std::string top = path;
    std::ptrdiff_t match = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (ToLowerText(items[i]) == lowered) {
            match = static_cast<std::ptrdiff_t>(i);
            top = items[i];
        }
    }
    items.insert(items.begin(), top);
    if (match >= 0) {
        // The insertion pushed the match down by one: a match at 1 now sits at 2.
        items.erase(items.begin() + match + 1);
    }
    return top;
}

} // namespace zenkaru
