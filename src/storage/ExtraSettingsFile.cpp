/*
 * Reads and writes the options file without disturbing lines it does not know. Both directions go
 * through splitLines, which ties each line to an entry of kKeys or to none: parsing takes the
 * values of tied lines, while writing replaces those lines and copies the rest. Saving therefore
 * reads the present file first and builds the new text from it.
 */
#include "storage/ExtraSettingsFile.h"

#include <algorithm>
#include <array>

#include "platform/WholeFile.h"

namespace zenkaru {
namespace {

using E = ExtraSettings;

struct Key
{
    const char* name;
    bool E::*flag;
    // The keys of the photo options join a file only once they are set, so that the files of
    // those who never use them stay as they were.
    bool addedAtDefault = true;
};

// Missing keys are appended in this order. Line::key points into this array, which lets
// ExtraSettingsText turn it back into an index.
constexpr std::array kKeys = {
    Key{"safeOrder", &E::safeOrder},
    Key{"naturalOrder", &E::naturalOrder},
    Key{"regex", &E::regex},
    Key{"showHidden", &E::showHidden},
    Key{"takenOrder", &E::takenOrder, false},
    Key{"takenTimes", &E::takenTimes, false},
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Strips spaces and tabs only, and returns a view into the same text, not a copy.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// One line of the file, without its line end, split at its first "=".
struct Line
{
    // Both views point into the text given to splitLines, which must outlive the lines.
    std::string_view text;
    // Null for comments, unknown keys and lines without "="; such lines are copied when saving and
    // skipped when parsing.
    const Key* key = nullptr; // a known key
    std::string_view value;
};

// The lines of `text`, a first byte-order mark left in the first line's text but not in its key.
std::vector<Line> splitLines(std::string_view text)
{
    std::vector<Line> lines;
    for (std::size_t start = 0; start < text.size();) {
        // A last line without a line end finds npos, which min turns into the text's size: in
        // "a=1\nb=0" the second line runs from 4 to 7. A closing "\n" yields no further empty
        // line, so saving again does not make the file grow.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        Line line;
        line.text = text.substr(start, end - start);
        if (!line.text.empty() && line.text.back() == '\r') {
            line.text.remove_suffix(1);
        }
        std::string_view body = line.text;
        if (start == 0 && body.starts_with(kByteOrderMark)) {
            body.remove_prefix(kByteOrderMark.size());
        }
        const std::size_t equals = body.find('=');
        if (equals != std::string_view::npos && !trimmed(body).starts_with('#')) {
            const std::string_view key = trimmed(body.substr(0, equals));
            for (const Key& known : kKeys) {
                if (key == known.name) {
                    line.key = &known;
                    // Everything after the first "=" belongs to the value, so "regex=1=0" gives
                    // "1=0", which the parser reports as bad.
                    line.value = trimmed(body.substr(equals + 1));
                }
            }
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace

std::vector<ExtraSettingsError> ParseExtraSettings(std::string_view text, ExtraSettings& settings)
{
    settings = {};
    std::vector<ExtraSettingsError> errors;
    const std::vector<Line> lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.key == nullptr) {
            continue;
        }
        if (line.value == "1" || line.value == "0") {
            settings.*line.key->flag = line.value == "1";
        } else {
            // Goes back to the default even if an earlier line set the key: "regex=1" followed by
            // "regex=x" leaves regex at its default and returns one error.
            settings.*line.key->flag = ExtraSettings{}.*line.key->flag;
            errors.push_back({static_cast<int>(i + 1), line.key->name, std::string(line.value)});
        }
    }
    return errors;
}

std::string ExtraSettingsText(std::string_view previous, const ExtraSettings& settings)
{
    const auto keyLine = [&](const Key& key) { return std::string(key.name) + "=" + (settings.*key.flag ? "1" : "0"); };
    std::string text;
    std::array<bool, kKeys.size()> written{};
    for (const Line& line : splitLines(previous)) {
        if (line.key == nullptr) {
            text.append(line.text);
        } else {
            // The distance from the start of the table is the key's index, 2 for "regex".
            const std::size_t k = static_cast<std::size_t>(line.key - kKeys.data());
            // The line is written anew from its key, so a byte-order mark in front of it has to be
            // put back by hand.
            if (line.text.starts_with(kByteOrderMark)) {
                text.append(kByteOrderMark);
            }
            text += keyLine(*line.key);
            // A key that stands twice is rewritten in both places, so the two lines can't
            // disagree.
            written[k] = true;
        }
        text += '\n';
    }
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
        const bool atDefault = settings.*kKeys[k].flag == ExtraSettings{}.*kKeys[k].flag;
        // With no previous text and all defaults this writes safeOrder, naturalOrder, regex and
        // showHidden. A takenOrder line already in the file was rewritten above, even at its
        // default.
        if (!written[k] && (kKeys[k].addedAtDefault || !atDefault)) {
            text += keyLine(kKeys[k]) + "\n";
        }
    }
    return text;
}

std::error_code ReadExtraSettingsFile(const std::string& path, ExtraSettings& settings,
                                      std::vector<ExtraSettingsError>& errors)
{
    // Set before the read, so that a failure can't leave the caller's older values or errors
    // standing.
    settings = {};
    errors.clear();
    std::string text;
    if (const std::error_code error = ReadRegularFile(path, text)) {
        return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
    }
    errors = ParseExtraSettings(text, settings);
    return {};
}

std::error_code WriteExtraSettingsFile(const std::string& path, const ExtraSettings& settings)
{
    std::string previous;
    if (const std::error_code error = ReadRegularFile(path, previous)) {
        // A missing file counts as empty text, so the first save creates it from the keys alone.
        if (error != std::errc::no_such_file_or_directory) {
            return error;
        }
        previous.clear();
    }
    return ReplaceFileContents(path, ExtraSettingsText(previous, settings));
}

} // namespace zenkaru
