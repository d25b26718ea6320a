#pragma once

#include "types/ExtraSettings.h"

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zenkaru {

// The file of the program's own options, in the same folder as the four settings files.
inline constexpr const char* kExtraSettingsFileName = "Zenkaru.cfg";

// A line whose value is not one its key takes; the key keeps its default.
struct ExtraSettingsError
{
    int line = 0; // 1-based
    std::string key;
    std::string value;

    bool operator==(const ExtraSettingsError&) const = default;
};

// Reads "key=value" lines in UTF-8, ended by "\n" or "\r\n": safeOrder, naturalOrder, regex,
// showHidden, takenOrder and takenTimes, each "1" or "0". Blanks around keys and values do not count.
// Blank lines, lines starting with "#", lines without "=" and keys of no use here are passed over.
// `settings` starts from the defaults; the lines with bad values are returned. When a key stands twice, the later line counts.
std::vector<ExtraSettingsError> ParseExtraSettings(std::string_view text, ExtraSettings& settings);

// The text that keeps `previous` (the file as it was) line for line, with the lines of the known keys
// set to `settings` and the keys it lacked added at the end (takenOrder and takenTimes only when
// set). Lines end in "\n".
std::string ExtraSettingsText(std::string_view previous, const ExtraSettings& settings);

// Loads the file over the defaults. A missing file is no error (nothing was saved yet); any other
// read failure is the system's reason, and the defaults stand.
std::error_code ReadExtraSettingsFile(const std::string& path, ExtraSettings& settings,
                                      std::vector<ExtraSettingsError>& errors);

// Saves `settings`, keeping every other line of the file as it was. The whole file is replaced at
// once, so a failed write leaves the old one; a file that cannot be read is not replaced, since its
// other lines would be lost.
std::error_code WriteExtraSettingsFile(const std::string& path, const ExtraSettings& settings);

} // namespace zenkaru
