/*
 * Two stateless rules for the conversion form: a table lookup of the controls a mode enables, and
 * a check of a start-number text that returns a value only when the text has to change.
 */
#include "engine/FormRules.h"

#include <array>

namespace zenkaru {

ModeControls EnabledControlsForMode(int mode)
{
    // Rows: cbboxFName, numbers, cbboxBName, cbboxNewExt, replacement, ckboxSubNo, rdgpOldName,
    // rdgpABCRenban, rdgpName, rdgpExt.
    static constexpr std::array<ModeControls, 6> kModes{{
        {true, true, true, false, false, true, true, true, false, true},      // ファイル名の変換
        {false, false, false, true, false, false, false, false, true, false}, // 拡張子の変換
        {true, true, true, true, false, true, true, true, false, false},      // ファイル名と拡張子の変換
        {false, false, false, false, true, false, false, false, false, true}, // 文字の置換
        {true, false, true, false, false, false, false, false, false, true},  // 文字の追加
        {false, false, false, false, false, false, false, false, true, true}, // 変換しない
    }};
    // Tested before the cast, since -1 as std::size_t would index far beyond the table.
    if (mode < 0 || mode >= static_cast<int>(kModes.size())) {
        return {};
    }
    return kModes[static_cast<std::size_t>(mode)];
}

std::optional<StartNumberFix> CheckStartNumber(std::string_view text)
{
    if (text.empty()) {
        return StartNumberFix{"0", false};
    }
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return StartNumberFix{"0", false};
        }
        // Past the limit the exact value no longer matters.
        if (value <= kMaxStartNumber) {
            // Grows to 100009 at most (10000 * 10 + 9), so no length of digits overflows; later
            // characters are still checked for being digits.
            value = value * 10 + (c - '0');
        }
    }
    if (value > kMaxStartNumber) {
        return StartNumberFix{std::to_string(kMaxStartNumber), true};
    }
    // The text stays as typed, leading zeros included: "007" is not shortened to "7".
    return std::nullopt;
}

} // namespace zenkaru
