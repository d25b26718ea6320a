#pragma once

#include <string>
#include <vector>

namespace zenkaru {

// A combo box that keeps an input history: its drop-down items, the top one first, and its text.
struct HistoryList
{
    std::vector<std::string> items;
    std::string text;

    bool operator==(const HistoryList&) const = default;
};

} // namespace zenkaru
