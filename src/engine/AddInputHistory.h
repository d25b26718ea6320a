#pragma once

#include <string>
#include <vector>

namespace zenkaru {

// Puts `text` at the top of `items`, removing its older copy; an empty text changes nothing.
void AddInputHistory(std::vector<std::string>& items, const std::string& text);

} // namespace zenkaru
