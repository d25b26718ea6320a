#pragma once

#include <string>

namespace zenkaru {

// The change rule of the two start-number fields (editSNo, editSubSNo), for text typed or loaded:
// an empty text becomes "0", a number above 10000 becomes "10000". True when the number was above
// 10000, which the window answers with "10001以上は入力できません。".
bool ApplyStartNumberRule(std::string& text);

inline constexpr const char* kStartNumberTooLarge = "10001以上は入力できません。";

} // namespace zenkaru
