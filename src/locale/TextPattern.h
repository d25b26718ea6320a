#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zenkaru {

class TextPatternInput;

// Why a regular expression and its replacement build no names.
struct PatternError
{
    enum class Where {
        Pattern,     // the expression does not compile
        Replacement, // the replacement names a group the expression lacks, or a "$" stands alone
        Match,       // a match ran out of time or of backtracking memory
    };
    Where where = Where::Pattern;
    std::string name; // ICU's name of the error: "U_REGEX_MISSING_CLOSE_BRACKET", "U_REGEX_TIME_OUT"...
    int offset = -1;  // characters before the fault in the pattern or the replacement; -1 for a match

    bool operator==(const PatternError&) const = default;
};

// An ICU regular expression over whole characters and the text that replaces its first match:
// "$n" and "${name}" stand for a group's text, "\" takes the next character as it is.
// Every match has a time limit, and so has the object's whole life (one rebuild of the names), so
// that no expression can hang the program. A text that lacks a part every match needs (the "a" of
// "^f\d+a") is not matched at all: no match, and none of the time spent.
class TextPattern final
{
public:
    // Empty, with `error` set, when either text is not valid.
    static std::optional<TextPattern> compile(std::string_view pattern, std::string_view replacement,
                                              PatternError& error);

    TextPattern(TextPattern&&) noexcept;
    TextPattern& operator=(TextPattern&&) noexcept;
    ~TextPattern();

    enum class Result { NoMatch, Replaced, Failed };

    // Replaced: `out` holds `text` with its first match replaced. The texts around the match and the
    // groups' texts are copied as bytes, so a name that is not valid UTF-8 keeps its bytes.
    // Failed: `error` says why (Where::Match).
    Result replaceFirst(std::string_view text, std::string& out, PatternError& error);
    // The same for the text numbered `index` of `input`, which must be `text`: matched where the
    // input holds it, with nothing converted.
    Result replaceFirst(const TextPatternInput& input, std::size_t index, std::string_view text, std::string& out,
                        PatternError& error);

    // Another matcher of the same compiled expression and replacement, for another thread. The two
    // draw on one time budget, so that a list matched in parts takes no longer than in one.
    std::optional<TextPattern> twin(PatternError& error) const;

private:
    struct Impl;
    explicit TextPattern(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace zenkaru
