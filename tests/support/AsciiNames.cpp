/*
 * Builds pseudo-random file names for tests, each from a few pieces and an extension, and slips in
 * altered copies of some. One seeded generator makes every choice in turn, so adding, dropping or
 * moving a single draw changes the names that follow. The standard leaves the distribution's
 * algorithm open, so another standard library may give other names for the same seed.
 */
#include "support/AsciiNames.h"

#include <random>
#include <string_view>

namespace zenkaru::test {
namespace {

constexpr std::string_view kLetters = "aAbBcChHlLjJzZ";
constexpr std::string_view kPunctuation = " !\"#$%&'()*+,-.:;<=>?@[\\]^_`{|}~";
constexpr std::string_view kExtensions[] = {".txt", ".JPG", ".tar.gz", ".", ""};

class NameMaker
{
public:
    explicit NameMaker(std::uint32_t seed) : m_random(seed) {}

    std::string name()
    {
        std::string made;
        const int pieces = below(5) + 1;
        for (int i = 0; i < pieces; ++i) {
            // Two of the four outcomes give letters, so words come up twice as often as numbers or
            // punctuation.
            switch (below(4)) {
            case 0:
            case 1:
                for (int n = below(4) + 1; n > 0; --n) {
                    made += kLetters[static_cast<std::size_t>(below(static_cast<int>(kLetters.size())))];
                }
                break;
            case 2:
                made += number();
                break;
            default:
                made += kPunctuation[static_cast<std::size_t>(below(static_cast<int>(kPunctuation.size())))];
                break;
            }
        }
        // The 5 has to match the number of entries in kExtensions.
        made += kExtensions[static_cast<std::size_t>(below(5))];
        return made;
    }

    // The same name in other letter case, or with a zero more or less before its numbers.
    std::string twin(const std::string& name)
    {
        std::string twin;
        // One kind of change is drawn for the whole name, so a name without digits, or without
        // letters, can come back unchanged.
        const bool zeros = below(2) == 0;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const char c = name[i];
            const bool startsNumber = c >= '0' && c <= '9' && (i == 0 || name[i - 1] < '0' || name[i - 1] > '9');
            if (zeros && startsNumber) {
                // Of several leading zeros the first is dropped, so "007" becomes "07". Otherwise
                // one is added: "7" becomes "07", and a lone "0" becomes "00".
                if (c == '0' && i + 1 < name.size() && name[i + 1] >= '0' && name[i + 1] <= '9') {
                    continue;
                }
                twin += '0';
            }
            if (!zeros && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
                // In ASCII the two cases of a letter differ only in bit 0x20.
                twin += static_cast<char>(c ^ 0x20);
            } else {
                twin += c;
            }
        }
        return twin;
    }

private:
    // The distribution includes both ends, hence n - 1; n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    std::string number()
    {
        // Up to two zeros come first. One number in ten then gets 20 to 39 digits, the others 1 to
        // 4.
        std::string digits(static_cast<std::size_t>(below(3)), '0');
        const int length = below(10) == 0 ? 20 + below(20) : below(4) + 1;
        for (int n = 0; n < length; ++n) {
            digits += static_cast<char>('0' + below(10));
        }
        return digits;
    }

    std::mt19937 m_random;
};

} // namespace

std::vector<std::string> GeneratedAsciiNames(std::size_t count, std::uint32_t seed)
{
    NameMaker maker(seed);
    std::vector<std::string> names;
    names.reserve(count);
    while (names.size() < count) {
        names.push_back(maker.name());
        // Twins land at indexes 4, 8, 12 and so on, right after their model. The second condition
        // keeps the list from growing past count.
        if (names.size() % 4 == 0 && names.size() < count) {
            names.push_back(maker.twin(names.back()));
        }
    }
    return names;
}

} // namespace zenkaru::test
