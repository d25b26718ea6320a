#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zenkaru {

// Which conversion controls a mode enables. The sub-number controls and rdgpABCEdaban follow
// ckboxSubNo: enabled exactly when it is enabled and checked.
struct ModeControls
{
    bool cbboxFName = false;
    bool numbers = false; // editSNo, editKeta, editCup
    bool cbboxBName = false;
    bool cbboxNewExt = false;
    bool replacement = false; // cbboxOldStr, cbboxNewStr
    bool ckboxSubNo = false;
    bool rdgpOldName = false;
    bool rdgpABCRenban = false;
    bool rdgpName = false;
    bool rdgpExt = false;

    bool operator==(const ModeControls&) const = default;
};

// The enabled controls of a mode (0..5); any other mode enables none.
ModeControls EnabledControlsForMode(int mode);

inline constexpr int kMaxStartNumber = 10000;

// What a start-number field (editSNo, editSubSNo) holds after its change rule: "0" for an empty
// text, "10000" with tooLarge for a number above 10000. A text that is not all digits (it can only
// arrive from outside the keyboard) becomes "0". Empty when the text may stay.
struct StartNumberFix
{
    std::string text;
    bool tooLarge = false;
};
std::optional<StartNumberFix> CheckStartNumber(std::string_view text);

// The key rule of those fields: a digit or backspace passes.
inline bool IsStartNumberKey(char32_t character)
{
    return (character >= U'0' && character <= U'9') || character == 8;
}

} // namespace zenkaru
