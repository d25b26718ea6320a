#pragma once

#include <string>
#include <string_view>

namespace zenkaru {

// Letter case by ICU's full case mapping for the user's locale: full-width letters, Greek and
// Cyrillic are cased too; characters without case stay. Text that is not valid UTF-8 is
// returned unchanged, byte for byte.
std::string ToUpperText(std::string_view text);
std::string ToLowerText(std::string_view text);

// The same, appending to out so that a loop can reuse one buffer. False when the text is not
// valid UTF-8 and was appended unchanged.
bool AppendUpperText(std::string& out, std::string_view text);
bool AppendLowerText(std::string& out, std::string_view text);

} // namespace zenkaru
