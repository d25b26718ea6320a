#include <unicode/uloc.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Case mapping and comparison follow the user's locale; the tests fix it to Japanese, the locale the
// program is made for, so that a developer's Turkish or POSIX environment does not change the answers.
class JapaneseLocale final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        UErrorCode error = U_ZERO_ERROR;
        uloc_setDefault("ja_JP", &error);
    }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new JapaneseLocale);
    return RUN_ALL_TESTS();
}
