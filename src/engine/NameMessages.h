#pragma once

#include "engine/RunPlan.h"
#include "locale/TextPattern.h"

#include <cstddef>
#include <string>

namespace zenkaru {

// The texts every front end shows about new names, made here once.

// Why a pattern builds no names, in one line: "置換前の文字の正規表現が正しくありません。(U_REGEX_...、位置 4)".
std::string PatternErrorText(const PatternError& error);

// Why a row cannot be converted, for a row in conflict; empty for any other.
std::string RowStateText(RowState state);

// The question asked once before a run with rows in conflict.
std::string ConflictQuestionText(std::size_t conflicts);

} // namespace zenkaru
