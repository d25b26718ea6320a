#pragma once

#include <string>
#include <string_view>

namespace zenkaru {

// Appends `text` as standard output shows it: on a terminal every control character (C0, DEL and
// C1, also as UTF-8) becomes "?", as ls shows them, so that a name can't move the cursor or
// change the terminal; elsewhere the bytes stay as they are, for scripts.
void AppendShownText(std::string& out, std::string_view text, bool terminal);

} // namespace zenkaru
