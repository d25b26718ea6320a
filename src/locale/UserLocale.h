#pragma once

namespace zenkaru {

// The ICU locale ID for case mapping and comparison, taken from the environment (LC_ALL,
// LC_MESSAGES, LANG). The C and POSIX locales stand for no choice; the program speaks Japanese,
// so "ja" is used then.
const char* UserLocaleId();

} // namespace zenkaru
