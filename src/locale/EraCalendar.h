#pragma once

#include <string>

namespace zenkaru {

struct JapaneseEra
{
    std::string name; // "令和", "平成", ... in UTF-8
    int year = 0;     // year within the era, 1 for its first year
};

// The Japanese era of a calendar date, from ICU's Japanese calendar (ja_JP@calendar=japanese).
JapaneseEra JapaneseEraOf(int year, int month, int day);

} // namespace zenkaru
