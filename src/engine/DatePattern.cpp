#include "engine/DatePattern.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "locale/EraCalendar.h"
#include "locale/Utf8.h"

namespace zenkaru {
namespace {

void appendNumber(std::string& out, int value, int width)
{
    if (value < 0) {
        out += '-';
        value = -value;
    }
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto length = static_cast<int>(end - digits);
    if (length < width) {
        out.append(static_cast<std::size_t>(width - length), '0');
    }
    out.append(digits, end);
}

bool isCode(char c)
{
    switch (c) {
    case 'y':
    case 'm':
    case 'd':
    case 'h':
    case 'n':
    case 's':
    case 'e':
    case 'g':
        return true;
    default:
        return false;
    }
}

} // namespace

std::string BuildUserDateFormat(const DateFormatOptions& options)
{
    // Item -1 means no item chosen; an item beyond the last reads as the last, as the radio group shows it.
    static constexpr std::array<const char*, 6> yearCodes = {"yyyy", "yy", "ee", "gee", "gee", "ggee"};
    std::string pattern;
    if (options.ckboxYear && options.rdgpYearFmt >= 0) {
        pattern += yearCodes[static_cast<std::size_t>(std::min(options.rdgpYearFmt, 5))];
    }
    if (options.ckboxUnitDate && options.ckboxYear) {
        pattern += "年";
    }
    if (options.ckboxMonth) {
        pattern += options.ckboxUnitDate ? "mm月" : "mm";
    }
    if (options.ckboxDay) {
        pattern += options.ckboxUnitDate ? "dd日" : "dd";
    }
    pattern += options.EditMark;
    if (options.ckboxHour) {
        pattern += options.ckboxUnitTime ? "hh時" : "hh";
    }
    if (options.ckboxMin) {
        pattern += options.ckboxUnitTime ? "nn分" : "nn";
    }
    if (options.ckboxSec) {
        pattern += options.ckboxUnitTime ? "ss秒" : "ss";
    }
    return pattern;
}

// Runs of other lengths than the codes' own follow the usual reading of these codes: y and yy write two digits, three
// or more four; a single m, d, h, n, s or e writes its number without a leading zero, longer runs two digits; g writes
// the era's first character, gg and longer the whole name. Upper-case letters are no codes. Text in
// '...' or "..." is copied without its quotes; a quote without a partner is an ordinary character.
std::string FormatDatePattern(std::string_view pattern, DateTime instant)
{
    if (pattern.empty()) {
        return FormatDateTimeText(instant);
    }
    std::string out;
    out.reserve(pattern.size() + 8);
    AppendDatePattern(out, pattern, instant);
    return out;
}

void AppendDatePattern(std::string& out, std::string_view pattern, DateTime instant)
{
    if (pattern.empty()) {
        out += FormatDateTimeText(instant);
        return;
    }
    const DateTimeFields f = DecodeDateTime(instant);
    std::optional<JapaneseEra> era;
    auto eraOfInstant = [&]() -> const JapaneseEra& {
        if (!era) {
            era = JapaneseEraOf(f.year, f.month, f.day);
        }
        return *era;
    };

    char previousCode = 0;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            const std::size_t close = pattern.find(c, i + 1);
            if (close != std::string_view::npos) {
                out.append(pattern.substr(i + 1, close - i - 1));
                i = close + 1;
                continue;
            }
        }
        if (!isCode(c)) {
            out += c;
            ++i;
            continue;
        }
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) {
            ++run;
        }
        i += run;
        const int width = run >= 2 ? 2 : 1;
        char code = c;
        // Minutes and months share "mm"; what came just before decides, whatever literal text lies between.
        if (code == 'm' && previousCode == 'h') {
            code = 'n';
        }
        switch (code) {
        case 'y':
            if (run <= 2) {
                appendNumber(out, f.year % 100, 2);
            } else {
                appendNumber(out, f.year, 4);
            }
            break;
        case 'm':
            appendNumber(out, f.month, width);
            break;
        case 'd':
            appendNumber(out, f.day, width);
            break;
        case 'h':
            appendNumber(out, f.hour, width);
            break;
        case 'n':
            appendNumber(out, f.minute, width);
            break;
        case 's':
            appendNumber(out, f.second, width);
            break;
        case 'e':
            appendNumber(out, eraOfInstant().year, width);
            break;
        case 'g': {
            const std::string& name = eraOfInstant().name;
            if (run == 1) {
                out.append(name, 0, Utf8FirstCharacterLength(name));
            } else {
                out += name;
            }
            break;
        }
        default:
            break;
        }
        previousCode = code;
    }
}

std::string ReplaceEraInitials(std::string text)
{
    static constexpr std::array<std::pair<std::string_view, char>, 4> initials = {{
        {"明", 'M'},
        {"大", 'T'},
        {"昭", 'S'},
        {"平", 'H'},
    }};
    for (const auto& [kanji, letter] : initials) {
        const std::size_t at = text.find(kanji);
        if (at != std::string::npos) {
            text.replace(at, kanji.size(), 1, letter);
        }
    }
    return text;
}

void AppendUserDate(std::string& out, std::string_view userDateFormat, int rdgpYearFmt, DateTime instant)
{
    const std::size_t start = out.size();
    AppendDatePattern(out, userDateFormat, instant);
    if (rdgpYearFmt == 3) {
        out.replace(start, std::string::npos, ReplaceEraInitials(out.substr(start)));
    }
}

std::string FormatUserDate(std::string_view userDateFormat, int rdgpYearFmt, DateTime instant)
{
    std::string text = FormatDatePattern(userDateFormat, instant);
    if (rdgpYearFmt == 3) {
        text = ReplaceEraInitials(std::move(text));
    }
    return text;
}

} // namespace zenkaru
