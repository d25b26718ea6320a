#include "locale/AsciiCollation.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/ucol.h>
#include <unicode/unistr.h>
#include <unicode/uset.h>

#include <gtest/gtest.h>

#include "locale/TextCompare.h"
#include "support/AsciiNames.h"

namespace zenkaru {
namespace {

int sign(int value)
{
    return (value > 0) - (value < 0);
}

const std::vector<std::string>& names()
{
    static const std::vector<std::string> generated = [] {
        std::vector<std::string> made = test::GeneratedAsciiNames(400, 22);
        // Short ones that meet every punctuation mark and digit at the same place.
        for (char c = ' '; c < 127; ++c) {
            if (c != '/') {
                made.push_back(std::string(1, c));
                made.push_back("a" + std::string(1, c) + "1");
            }
        }
        return made;
    }();
    return generated;
}

// The program's own order for the user's locale: every generated name gets a key, and the keys
// order every pair as the collator's comparison does, ties included.
TEST(AppendAsciiSortKey, OrdersEveryPairAsTheCollator)
{
    struct Order
    {
        bool natural;
        int (*compare)(std::string_view, std::string_view);
    };
    for (const Order order : {Order{false, CompareTextIgnoreCase}, Order{true, CompareTextNatural}}) {
        std::vector<std::string> keys;
        for (const std::string& name : names()) {
            std::string key;
            ASSERT_TRUE(AppendAsciiSortKey(name, order.natural, key)) << name;
            keys.push_back(std::move(key));
        }
        for (std::size_t a = 0; a < keys.size(); ++a) {
            for (std::size_t b = a; b < keys.size(); ++b) {
                ASSERT_EQ(sign(keys[a].compare(keys[b])), sign(order.compare(names()[a], names()[b])))
                    << "natural " << order.natural << ": \"" << names()[a] << "\" / \"" << names()[b] << "\"";
            }
        }
    }
}

TEST(AppendAsciiSortKey, RefusesWhatTheTableCannotSettle)
{
    const std::string longNumber = "a" + std::string(255, '7');
    for (const std::string& name : {std::string("caf\xc3\xa9"), std::string("a\tb"), std::string("a\x7f"),
                                    std::string("\xff"), std::string("a\x01")}) {
        for (const bool natural : {false, true}) {
            std::string key = "kept";
            EXPECT_FALSE(AppendAsciiSortKey(name, natural, key)) << name;
            EXPECT_EQ(key, "kept");
        }
    }
    // The collator counts at most 254 digits as one number; leading zeros are not counted.
    std::string key;
    EXPECT_TRUE(AppendAsciiSortKey(longNumber, false, key));
    EXPECT_FALSE(AppendAsciiSortKey(longNumber, true, key));
    EXPECT_TRUE(AppendAsciiSortKey("a" + std::string(100, '0') + std::string(254, '7'), true, key));
}

// The collator of another locale, made as the program makes its own.
std::unique_ptr<icu::Collator> collatorOf(const char* locale, bool numeric)
{
    UErrorCode error = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(locale), error));
    collator->setStrength(icu::Collator::TERTIARY);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, numeric ? UCOL_ON : UCOL_OFF, error);
    EXPECT_TRUE(U_SUCCESS(error)) << locale;
    return collator;
}

int collate(const icu::Collator& collator, const std::string& a, const std::string& b)
{
    UErrorCode error = U_ZERO_ERROR;
    const int result =
        collator.compare(icu::UnicodeString::fromUTF8(a).foldCase(), icu::UnicodeString::fromUTF8(b).foldCase(), error);
    EXPECT_TRUE(U_SUCCESS(error));
    return result;
}

// Locales that join letters (Czech "ch", Danish "aa", Croatian "lj"), order by code point (the
// POSIX one), put other scripts first or ignore punctuation (Thai): what a table takes, it orders as
// that collator does; what it cannot follow, it refuses.
TEST(AsciiCollation, FollowsOrRefusesEachLocale)
{
    struct Case
    {
        const char* locale;
        std::vector<std::string> refused;
        bool takesEveryName;
    };
    const Case cases[] = {
        {"root", {}, true},
        {"en_US", {}, true},
        {"ru", {}, true},
        {"de@collation=phonebook", {}, true},
        {"cs", {"ch", "CH"}, false},
        {"da", {"aa", "Aa"}, false},
        {"hr", {"lj", "nj", "LJ"}, false},
        {"cy", {"dd", "ph", "Th"}, false},
        {"en_US_POSIX", {}, false},
        {"th", {"a", "1", "a.b"}, false},
    };
    for (const Case& c : cases) {
        for (const bool numeric : {false, true}) {
            const AsciiCollation table(c.locale, numeric);
            const std::unique_ptr<icu::Collator> collator = collatorOf(c.locale, numeric);
            for (const std::string& name : c.refused) {
                std::string key;
                EXPECT_FALSE(table.appendKey(name, key)) << c.locale << ": " << name;
            }
            std::vector<std::string> taken;
            std::vector<std::string> keys;
            for (const std::string& name : names()) {
                std::string key;
                if (table.appendKey(name, key)) {
                    taken.push_back(name);
                    keys.push_back(std::move(key));
                }
            }
            EXPECT_EQ(taken.size() == names().size(), c.takesEveryName) << c.locale << " took " << taken.size();
            for (std::size_t a = 0; a < keys.size(); ++a) {
                for (std::size_t b = a; b < keys.size(); ++b) {
                    ASSERT_EQ(sign(keys[a].compare(keys[b])), sign(collate(*collator, taken[a], taken[b])))
                        << c.locale << (numeric ? " numeric" : "") << ": \"" << taken[a] << "\" / \"" << taken[b]
                        << "\"";
                }
            }
        }
    }
}

// The table learns the letters a locale joins from the locale's own tailoring alone, which holds
// only when the root order joins no letters of ASCII: not in a contraction, nor as a context.
TEST(AsciiCollation, TheRootOrderJoinsNoAsciiLetters)
{
    UErrorCode error = U_ZERO_ERROR;
    const std::unique_ptr<UCollator, decltype(&ucol_close)> root(ucol_open("", &error), &ucol_close);
    const std::unique_ptr<USet, decltype(&uset_close)> joined(uset_openEmpty(), &uset_close);
    ucol_getContractionsAndExpansions(root.get(), joined.get(), nullptr, true, &error);
    ASSERT_TRUE(U_SUCCESS(error)) << u_errorName(error);
    ASSERT_GT(uset_getItemCount(joined.get()), 0) << "the root order joins other letters";
    for (int32_t i = 0; i < uset_getItemCount(joined.get()); ++i) {
        UChar32 start = 0;
        UChar32 end = 0;
        std::u16string text(64, u'\0');
        const int32_t length = uset_getItem(joined.get(), i, &start, &end, text.data(), 64, &error);
        ASSERT_TRUE(U_SUCCESS(error));
        text.resize(static_cast<std::size_t>(std::max(length, 0)));
        EXPECT_FALSE(length > 0 && std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 128; }))
            << std::string(text.begin(), text.end());
    }
}

} // namespace
} // namespace zenkaru
