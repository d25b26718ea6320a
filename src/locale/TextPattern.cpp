#include "locale/TextPattern.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>

#include "locale/TextPatternInput.h"

namespace zenkaru {
namespace {

// ICU counts time in steps of 10,000 backtracking states, about a tenth of a millisecond each
// here. A name has at most 255 bytes, where a sound expression needs a small part of one step.
constexpr std::int32_t kStepsPerMatch = 10;
// The steps of all matches of one rebuild together: a little under half a second, so that an
// expression that is slow on every row of a huge list cannot hang the window either.
constexpr std::int32_t kStepsPerPattern = 4000;

// One piece of the replacement: a literal text, or a group's text.
struct Piece
{
    int group = -1;
    std::string text;
};

int charactersBefore(const icu::UnicodeString& text, std::int32_t units)
{
    units = std::max<std::int32_t>(0, std::min(units, text.length()));
    return text.countChar32(0, units);
}

PatternError replacementError(const char* name, const icu::UnicodeString& text, std::int32_t at)
{
    return {PatternError::Where::Replacement, name, charactersBefore(text, at)};
}

// The replacement as ICU's own appendReplacement reads it: "$" and digits (the first digit always,
// further ones while they still name a group), "${name}", and "\" before a character taken as it
// is (a "\" at the end is dropped). Read once, so that each row only copies.
std::optional<std::vector<Piece>> readReplacement(const icu::UnicodeString& text, const icu::RegexPattern& pattern,
                                                  std::int32_t groupCount, PatternError& error)
{
    std::vector<Piece> pieces;
    icu::UnicodeString literal;
    const auto flushLiteral = [&] {
        if (!literal.isEmpty()) {
            Piece piece;
            literal.toUTF8String(piece.text);
            pieces.push_back(std::move(piece));
            literal.remove();
        }
    };
    const std::int32_t length = text.length();
    std::int32_t i = 0;
    while (i < length) {
        const UChar32 c = text.char32At(i);
        const std::int32_t next = text.moveIndex32(i, 1);
        if (c == u'\\') {
            if (next < length) {
                literal.append(text.char32At(next));
            }
            i = text.moveIndex32(next, 1);
            continue;
        }
        if (c != u'$') {
            literal.append(c);
            i = next;
            continue;
        }
        const std::int32_t dollar = i;
        i = next;
        int group = -1;
        if (i < length && text.charAt(i) == u'{') {
            const std::int32_t close = text.indexOf(u'}', i + 1);
            if (close < 0) {
                error = replacementError("U_REGEX_INVALID_CAPTURE_GROUP_NAME", text, dollar);
                return std::nullopt;
            }
            UErrorCode status = U_ZERO_ERROR;
            group = pattern.groupNumberFromName(text.tempSubStringBetween(i + 1, close), status);
            if (U_FAILURE(status)) {
                error = replacementError("U_REGEX_INVALID_CAPTURE_GROUP_NAME", text, dollar);
                return std::nullopt;
            }
            i = close + 1;
        } else {
            std::int32_t digits = 0;
            while (i < length) {
                const std::int32_t value = u_charDigitValue(text.char32At(i));
                if (value < 0 || (digits > 0 && static_cast<std::int64_t>(group) * 10 + value > groupCount)) {
                    break;
                }
                group = digits == 0 ? value : group * 10 + value;
                ++digits;
                i = text.moveIndex32(i, 1);
            }
            if (digits == 0) {
                error = replacementError("U_REGEX_INVALID_CAPTURE_GROUP_NAME", text, dollar);
                return std::nullopt;
            }
            if (group > groupCount) {
                error = replacementError("U_INDEX_OUTOFBOUNDS_ERROR", text, dollar);
                return std::nullopt;
            }
        }
        flushLiteral();
        pieces.push_back({group, {}});
    }
    flushLiteral();
    return pieces;
}

// Texts that every match of an expression contains, read from the expression's own text: a row
// without one of them cannot match and is never handed to ICU. Only the common forms are read
// (characters, escaped punctuation, ".", sets, "(" and "(?:" groups, anchors, quantifiers);
// anything else ("|", other "(?", other escapes) reads as no texts, and every row is matched.
class RequiredTexts final
{
public:
    explicit RequiredTexts(const icu::UnicodeString& pattern) : m_pattern(pattern) {}

    std::vector<std::string> read()
    {
        std::vector<std::string> texts;
        // U+FFFD also stands for every byte of a name that is not UTF-8.
        if (m_pattern.indexOf(static_cast<UChar>(0xFFFD)) >= 0 || !sequence(texts) || m_at < m_pattern.length()) {
            return {};
        }
        return texts;
    }

private:
    UChar32 peek() const { return m_at < m_pattern.length() ? m_pattern.char32At(m_at) : U_SENTINEL; }
    void next() { m_at = m_pattern.moveIndex32(m_at, 1); }

    static bool oneOf(UChar32 c, const char* set) { return c > 0 && c < 0x80 && std::strchr(set, c) != nullptr; }

    // "[...]", with its nested sets and escapes, taken as one character of no known text.
    bool skipSet()
    {
        next();
        if (peek() == '^') {
            next();
        }
        if (peek() == ']') {
            return false;
        }
        for (int depth = 1; depth > 0;) {
            const UChar32 c = peek();
            if (c == U_SENTINEL) {
                return false;
            }
            next();
            if (c == '\\') {
                if (peek() == U_SENTINEL || peek() == 'Q') {
                    return false;
                }
                next();
            } else if (c == '[') {
                ++depth;
            } else if (c == ']') {
                --depth;
            }
        }
        return true;
    }

    // The least count the quantifier after an item allows, if it has one; -1 when it cannot be read.
    std::int64_t quantifier(bool& present)
    {
        std::int64_t least = 1;
        const UChar32 c = peek();
        present = oneOf(c, "?*+{");
        if (!present) {
            return least;
        }
        if (c == '?' || c == '*') {
            least = 0;
        } else if (c == '{') {
            next();
            least = 0;
            bool digits = false;
            while (peek() >= '0' && peek() <= '9' && least < 1'000'000) {
                least = least * 10 + (peek() - '0');
                digits = true;
                next();
            }
            while (peek() == ',' || (peek() >= '0' && peek() <= '9')) {
                next();
            }
            if (!digits || peek() != '}') {
                return -1;
            }
        }
        next();
        // Lazy and possessive forms match no more than the greedy one.
        if (peek() == '?' || peek() == '+') {
            next();
        }
        return oneOf(peek(), "?*+{") ? -1 : least;
    }

    // A sequence up to ")" or the end of the expression.
    bool sequence(std::vector<std::string>& texts)
    {
        icu::UnicodeString run;
        const auto flush = [&] {
            if (!run.isEmpty()) {
                texts.emplace_back();
                run.toUTF8String(texts.back());
                run.remove();
            }
        };
        while (m_at < m_pattern.length() && peek() != ')') {
            enum { Character, Group, Anchor, Other } kind = Other;
            UChar32 character = 0;
            std::vector<std::string> inner;
            const UChar32 c = peek();
            if (oneOf(c, "|]{}?*+")) {
                return false;
            }
            if (c == '^' || c == '$') {
                next();
                kind = Anchor;
            } else if (c == '.') {
                next();
            } else if (c == '[') {
                if (!skipSet()) {
                    return false;
                }
            } else if (c == '(') {
                next();
                if (peek() == '?') {
                    next();
                    if (peek() != ':') {
                        return false;
                    }
                    next();
                }
                if (!sequence(inner) || peek() != ')') {
                    return false;
                }
                next();
                kind = Group;
            } else if (c == '\\') {
                next();
                const UChar32 e = peek();
                if (e == U_SENTINEL || e >= 0x80 || (e >= '0' && e <= '9')) {
                    return false;
                }
                next();
                if (oneOf(e, "bBAzZG")) {
                    kind = Anchor;
                } else if ((e | 0x20) >= 'a' && (e | 0x20) <= 'z' && !oneOf(e, "dDwWsShHvV")) {
                    return false;
                } else if (!oneOf(e, "dDwWsShHvV")) {
                    kind = Character;
                    character = e;
                }
            } else {
                next();
                kind = Character;
                character = c;
            }
            bool quantified = false;
            const std::int64_t least = quantifier(quantified);
            if (least < 0 || (kind == Anchor && quantified)) {
                return false;
            }
            if (kind == Character && least > 0) {
                run.append(character);
            }
            // A character that may repeat or be left out breaks the run of those that follow each other.
            if (kind != Character || quantified) {
                flush();
            }
            if (kind == Group && least > 0) {
                texts.insert(texts.end(), inner.begin(), inner.end());
            }
        }
        flush();
        return true;
    }

    const icu::UnicodeString& m_pattern;
    std::int32_t m_at = 0;
};

} // namespace

struct TextPattern::Impl
{
    // Shared by the twins; ICU lets several threads make and use matchers of one pattern.
    std::shared_ptr<const icu::RegexPattern> pattern;
    std::unique_ptr<icu::RegexMatcher> matcher;
    std::vector<Piece> replacement;
    std::shared_ptr<std::atomic<std::int32_t>> stepsLeft =
        std::make_shared<std::atomic<std::int32_t>>(kStepsPerPattern);
    UText input = UTEXT_INITIALIZER;
    // The text of the row being matched in UTF-16, where ICU matches fastest; the buffer is kept.
    std::u16string wide;
    icu::UnicodeString wideText;
    // The buffer of a TextPatternInput the matcher reads, whose texts it takes by moving its region;
    // inputData is null while it reads a text of its own.
    UText inputUnits = UTEXT_INITIALIZER;
    const char16_t* inputData = nullptr;
    std::size_t inputLength = 0;
    // ICU lets a look-behind, Unicode word boundaries ("(?w)") and characters as the reader sees
    // them ("\X") see past the start of a region: expressions that may have them are given each
    // text alone. Told from the expression's text, where spaces and comments may stand inside "(?<="
    // in "(?x)", so "<", "\X", or "w" after "?", will do.
    bool matchAlone = false;
    // Texts every match contains (RequiredTexts).
    std::vector<std::string> required;

    bool cannotMatch(std::string_view text) const
    {
        return std::any_of(required.begin(), required.end(),
                           [&](const std::string& part) { return text.find(part) == std::string_view::npos; });
    }

    ~Impl()
    {
        utext_close(&input);
        utext_close(&inputUnits);
    }

    // Called by ICU once per step of a match; stops it when the whole budget is spent.
    static UBool onStep(const void* context, int32_t)
    {
        auto* impl = static_cast<Impl*>(const_cast<void*>(context));
        return impl->stepsLeft->fetch_sub(1, std::memory_order_relaxed) > 1;
    }

    // A matcher of `pattern` that counts its steps against `stepsLeft`.
    bool makeMatcher(PatternError& error)
    {
        UErrorCode status = U_ZERO_ERROR;
        matcher.reset(pattern->matcher(status));
        if (U_SUCCESS(status)) {
            matcher->setTimeLimit(kStepsPerMatch, status);
        }
        if (U_SUCCESS(status)) {
            matcher->setMatchCallback(&Impl::onStep, this, status);
        }
        if (U_FAILURE(status)) {
            error = {PatternError::Where::Pattern, u_errorName(status), 0};
            return false;
        }
        return true;
    }
};

TextPattern::TextPattern(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
TextPattern::TextPattern(TextPattern&&) noexcept = default;
TextPattern& TextPattern::operator=(TextPattern&&) noexcept = default;
TextPattern::~TextPattern() = default;

std::optional<TextPattern> TextPattern::compile(std::string_view pattern, std::string_view replacement,
                                                PatternError& error)
{
    constexpr std::size_t kMaxLength = std::numeric_limits<std::int32_t>::max();
    if (pattern.size() > kMaxLength || replacement.size() > kMaxLength) {
        error = {PatternError::Where::Pattern, "U_REGEX_PATTERN_TOO_BIG", 0};
        return std::nullopt;
    }
    const icu::UnicodeString patternText =
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<std::int32_t>(pattern.size())));
    auto impl = std::make_unique<Impl>();
    UErrorCode status = U_ZERO_ERROR;
    UParseError where = {};
    impl->pattern.reset(icu::RegexPattern::compile(patternText, 0, where, status));
    if (U_FAILURE(status)) {
        // The offset counts from the start of its line.
        std::int32_t lineStart = 0;
        for (std::int32_t line = 1; line < where.line && lineStart >= 0; ++line) {
            lineStart = patternText.indexOf(u'\n', lineStart);
            lineStart = lineStart < 0 ? -1 : lineStart + 1;
        }
        const std::int32_t at = lineStart < 0 ? 0 : lineStart + std::max<std::int32_t>(0, where.offset);
        error = {PatternError::Where::Pattern, u_errorName(status), charactersBefore(patternText, at)};
        return std::nullopt;
    }
    if (!impl->makeMatcher(error)) {
        return std::nullopt;
    }

    const icu::UnicodeString replacementText = icu::UnicodeString::fromUTF8(
        icu::StringPiece(replacement.data(), static_cast<std::int32_t>(replacement.size())));
    std::optional<std::vector<Piece>> pieces =
        readReplacement(replacementText, *impl->pattern, impl->matcher->groupCount(), error);
    if (!pieces) {
        return std::nullopt;
    }
    impl->replacement = std::move(*pieces);
    impl->required = RequiredTexts(patternText).read();
    impl->matchAlone = pattern.find('<') != std::string_view::npos || pattern.find("\\X") != std::string_view::npos ||
                       (pattern.find('?') != std::string_view::npos && pattern.find('w') != std::string_view::npos);
    return TextPattern(std::move(impl));
}

std::optional<TextPattern> TextPattern::twin(PatternError& error) const
{
    auto impl = std::make_unique<Impl>();
    impl->pattern = m_impl->pattern;
    impl->replacement = m_impl->replacement;
    impl->stepsLeft = m_impl->stepsLeft;
    impl->matchAlone = m_impl->matchAlone;
    impl->required = m_impl->required;
    if (!impl->makeMatcher(error)) {
        return std::nullopt;
    }
    return TextPattern(std::move(impl));
}

namespace {

// How ICU's indices into a matched text count: in bytes, or in UTF-16 units from `base`.
struct Indices
{
    enum Kind { Bytes, Units, AsciiUnits } kind = Bytes;
    std::int64_t base = 0;
};

// Builds `out` from the match the matcher has just looked for in `text`.
TextPattern::Result takeMatch(icu::RegexMatcher& matcher, const std::vector<Piece>& replacement, std::string_view text,
                              Indices indices, bool found, UErrorCode status, std::string& out, PatternError& error)
{
    if (U_FAILURE(status)) {
        error = {PatternError::Where::Match, u_errorName(status), -1};
        return TextPattern::Result::Failed;
    }
    if (!found) {
        return TextPattern::Result::NoMatch;
    }
    // The byte offset of a UTF-16 index into valid UTF-8: one unit per character, two for those
    // written with four bytes.
    const auto byteOffset = [&](std::int64_t index) {
        index -= indices.base;
        if (indices.kind != Indices::Units) {
            return static_cast<std::size_t>(index);
        }
        std::size_t bytes = 0;
        for (std::int64_t units = 0; units < index;) {
            const auto lead = static_cast<unsigned char>(text[bytes]);
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            units += length == 4 ? 2 : 1;
            bytes += length;
        }
        return bytes;
    };
    const auto slice = [&](int group) {
        const std::int64_t start = matcher.start64(group, status);
        const std::int64_t end = matcher.end64(group, status);
        // A group that took no part in the match has no text.
        if (start < 0 || end < start) {
            return std::string_view();
        }
        const std::size_t from = byteOffset(start);
        return text.substr(from, byteOffset(end) - from);
    };
    const std::string_view match = slice(0);
    const std::size_t matchStart = static_cast<std::size_t>(match.data() - text.data());
    out.assign(text.substr(0, matchStart));
    for (const Piece& piece : replacement) {
        out.append(piece.group < 0 ? std::string_view(piece.text) : slice(piece.group));
    }
    out.append(text.substr(matchStart + match.size()));
    return TextPattern::Result::Replaced;
}

} // namespace

TextPattern::Result TextPattern::replaceFirst(std::string_view text, std::string& out, PatternError& error)
{
    Impl& impl = *m_impl;
    if (impl.cannotMatch(text)) {
        return Result::NoMatch;
    }
    impl.inputData = nullptr;
    UErrorCode status = U_ZERO_ERROR;
    // Valid UTF-8 is matched in UTF-16, and ICU's indices are then counted back into bytes. Other
    // bytes are matched over the UTF-8 text itself, where every index ICU gives is a byte offset, and
    // each ill-formed byte reads as U+FFFD.
    bool wide = false;
    if (text.size() <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        impl.wide.resize(text.size());
        std::int32_t length = 0;
        u_strFromUTF8(impl.wide.data(), static_cast<std::int32_t>(impl.wide.size()), &length, text.data(),
                      static_cast<std::int32_t>(text.size()), &status);
        wide = U_SUCCESS(status);
        if (wide) {
            impl.wideText.setTo(false, impl.wide.data(), length);
            impl.matcher->reset(impl.wideText);
        }
    }
    if (!wide) {
        status = U_ZERO_ERROR;
        utext_openUTF8(&impl.input, text.data(), static_cast<std::int64_t>(text.size()), &status);
        impl.matcher->reset(&impl.input);
    }
    const bool found = U_SUCCESS(status) && impl.matcher->find(status);
    return takeMatch(*impl.matcher, impl.replacement, text, {wide ? Indices::Units : Indices::Bytes, 0}, found, status,
                     out, error);
}

TextPattern::Result TextPattern::replaceFirst(const TextPatternInput& input, std::size_t index, std::string_view text,
                                              std::string& out, PatternError& error)
{
    const TextPatternInput::Form form = input.m_forms[index];
    if (form == TextPatternInput::Bytes || m_impl->matchAlone) {
        return replaceFirst(text, out, error);
    }
    Impl& impl = *m_impl;
    if (impl.cannotMatch(text)) {
        return Result::NoMatch;
    }
    UErrorCode status = U_ZERO_ERROR;
    if (impl.inputData != input.m_units.data() || impl.inputLength != input.m_units.size()) {
        utext_openUChars(&impl.inputUnits, input.m_units.data(), static_cast<std::int64_t>(input.m_units.size()),
                         &status);
        impl.matcher->reset(&impl.inputUnits);
        impl.inputData = U_SUCCESS(status) ? input.m_units.data() : nullptr;
        impl.inputLength = input.m_units.size();
    }
    // The region's bounds are opaque and anchor "^" and "$": the text matches as if alone.
    const std::int64_t start = input.m_starts[index];
    impl.matcher->region(start, input.m_starts[index + 1], status);
    const bool found = U_SUCCESS(status) && impl.matcher->find(status);
    return takeMatch(*impl.matcher, impl.replacement, text,
                     {form == TextPatternInput::Ascii ? Indices::AsciiUnits : Indices::Units, start}, found, status,
                     out, error);
}

} // namespace zenkaru
