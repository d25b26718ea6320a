/*
 * Checks how the check boxes fill the date and time fields of ConversionSettings, and how those
 * fields then become the two times in NewTimes. timeFields flattens both rows into one array, so a
 * single comparison also shows that the other row was left alone. Of the two functions that build
 * the times, ApplyTimeFields stops at the first bad row, while ApplyStoredTimeFields treats the
 * rows independently and reports an error for each.
 */
#include "engine/TimeStampRules.h"

#include <array>
#include <optional>

#include <gtest/gtest.h>

namespace zenkaru {
namespace {

// An impossible date makes value() throw, so a mistyped expectation fails the test instead of
// passing as an empty result.
DateTime at(int year, int month, int day, int hour, int minute, int second)
{
    return EncodeDateTime(year, month, day, hour, minute, second).value();
}

// The six creation fields and the six modification fields, in that order.
std::array<int, 12> timeFields(const ConversionSettings& s)
{
    return {s.editCYear, s.editCMonth, s.editCDay, s.editCHour, s.editCMin, s.editCSec,
            s.editUYear, s.editUMonth, s.editUDay, s.editUHour, s.editUMin, s.editUSec};
}

// All twelve numbers differ, so a field copied to the wrong place or taken from the wrong row
// shows up in a comparison.
ConversionSettings withTimeFields(bool cNow, bool cZero, bool uNow, bool uZero)
{
    ConversionSettings s;
    s.editCYear = 2010;
    s.editCMonth = 2;
    s.editCDay = 3;
    s.editCHour = 4;
    s.editCMin = 5;
    s.editCSec = 6;
    s.editUYear = 2011;
    s.editUMonth = 7;
    s.editUDay = 8;
    s.editUHour = 9;
    s.editUMin = 10;
    s.editUSec = 11;
    s.ckboxCNowTime = cNow;
    s.ckboxCZero = cZero;
    s.ckboxUNowTime = uNow;
    s.ckboxUZero = uZero;
    return s;
}

TEST(TimeStampRules, LoadClicksFillEachRowFromItsBoxes)
{
    const DateTime now = at(2024, 2, 29, 13, 14, 15);
    struct Case
    {
        bool cNow, cZero, uNow, uZero;
        std::array<int, 12> fields;
    };
    // With both boxes of a row checked, zeroing has to come after the current time is filled in:
    // 13:14:15 becomes 0:00:00 while the date 2024-02-29 stays. In the opposite order the clock
    // time would remain.
    const Case cases[] = {
        {false, false, false, false, {2010, 2, 3, 4, 5, 6, 2011, 7, 8, 9, 10, 11}},
        {true, false, false, false, {2024, 2, 29, 13, 14, 15, 2011, 7, 8, 9, 10, 11}},
        {true, true, false, false, {2024, 2, 29, 0, 0, 0, 2011, 7, 8, 9, 10, 11}},
        {false, true, false, false, {2010, 2, 3, 0, 0, 0, 2011, 7, 8, 9, 10, 11}},
        {false, false, true, false, {2010, 2, 3, 4, 5, 6, 2024, 2, 29, 13, 14, 15}},
        {false, false, true, true, {2010, 2, 3, 4, 5, 6, 2024, 2, 29, 0, 0, 0}},
        {false, true, false, true, {2010, 2, 3, 0, 0, 0, 2011, 7, 8, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ConversionSettings settings = withTimeFields(c.cNow, c.cZero, c.uNow, c.uZero);
        RunTimeStampClicks(settings, now);
        EXPECT_EQ(timeFields(settings), c.fields) << c.cNow << c.cZero << c.uNow << c.uZero;
    }
}

TEST(TimeStampRules, EachClickTouchesOnlyItsRow)
{
    const DateTime now = at(2030, 12, 31, 23, 59, 58);
    // Checking the boxes here changes no field by itself; both rows keep their starting values
    // until a click function runs.
    ConversionSettings settings = withTimeFields(true, true, true, true);
    // The creation row's zero box is checked too, so this click gives 0:00:00 and not 23:59:58.
    ckboxCNowTimeClick(settings, now);
    EXPECT_EQ(timeFields(settings), (std::array<int, 12>{2030, 12, 31, 0, 0, 0, 2011, 7, 8, 9, 10, 11}));
    // Zeroing clears the time of day only. The date stays 2011-07-08 even though the row's
    // current-time box is checked.
    ckboxUZeroClick(settings);
    EXPECT_EQ(timeFields(settings), (std::array<int, 12>{2030, 12, 31, 0, 0, 0, 2011, 7, 8, 0, 0, 0}));

    // An unchecked box fills nothing, whatever the moment.
    ConversionSettings unchecked = withTimeFields(false, false, false, false);
    ckboxCNowTimeClick(unchecked, now);
    ckboxUNowTimeClick(unchecked, now);
    ckboxCZeroClick(unchecked);
    EXPECT_EQ(timeFields(unchecked), timeFields(withTimeFields(false, false, false, false)));
}

TEST(ApplyTimeFields, TakesBothRowsOrNamesTheOneThatIsNoDate)
{
    ConversionSettings settings = withTimeFields(false, false, false, false);
    NewTimes times;
    // An empty result means that both rows were taken.
    EXPECT_EQ(ApplyTimeFields(settings, times), std::nullopt);
    EXPECT_EQ(times.newCreationTime, at(2010, 2, 3, 4, 5, 6));
    EXPECT_EQ(times.newModificationTime, at(2011, 7, 8, 9, 10, 11));

    // The creation row is taken even when the modification row then fails.
    settings.editCYear = 2012;
    settings.editUMonth = 2;
    settings.editUDay = 30;
    // Cleared so that 0.0 afterwards proves a time was not written, rather than left over from the
    // call before.
    times = {};
    std::optional<TimeFieldsError> error = ApplyTimeFields(settings, times);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->row, TimeStampRow::Modification);
    EXPECT_EQ(error->fields, (DateTimeFields{2011, 2, 30, 9, 10, 11, 0}));
    EXPECT_EQ(times.newCreationTime, at(2012, 2, 3, 4, 5, 6));
    EXPECT_EQ(times.newModificationTime, 0.0);

    // A bad creation row stops before the modification row.
    settings.editCHour = 24;
    // The modification row still holds 30 February, so both rows are bad now; naming the creation
    // row shows which one is checked first.
    times = {};
    error = ApplyTimeFields(settings, times);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->row, TimeStampRow::Creation);
    EXPECT_EQ(error->fields.hour, 24);
    EXPECT_EQ(times.newCreationTime, 0.0);
    EXPECT_EQ(times.newModificationTime, 0.0);
}

TEST(ApplyStoredTimeFields, TakesEachRowOnItsOwnAndNamesTheOnesThatAreNoDate)
{
    NewTimes times;
    // Default settings already hold a valid date in both rows, 1 January 2009, so neither reports
    // an error.
    StoredTimeErrors errors = ApplyStoredTimeFields(ConversionSettings{}, times);
    EXPECT_FALSE(errors.creation);
    EXPECT_FALSE(errors.modification);
    EXPECT_EQ(times.newCreationTime, EncodeDateTime(2009, 1, 1));
    EXPECT_EQ(times.newModificationTime, EncodeDateTime(2009, 1, 1));

    // A bad row keeps the time it had, and the other row is taken all the same, either way round.
    ConversionSettings settings = withTimeFields(false, false, false, false);
    settings.editUMonth = 2;
    settings.editUDay = 31;
    // Two different starting values, so a kept time can be recognised as the one its own row had.
    times = {1.0, 2.0};
    errors = ApplyStoredTimeFields(settings, times);
    EXPECT_FALSE(errors.creation);
    ASSERT_TRUE(errors.modification);
    EXPECT_EQ(errors.modification->row, TimeStampRow::Modification);
    EXPECT_EQ(errors.modification->fields, (DateTimeFields{2011, 2, 31, 9, 10, 11, 0}));
    EXPECT_EQ(times.newCreationTime, at(2010, 2, 3, 4, 5, 6));
    EXPECT_EQ(times.newModificationTime, 2.0);

    // Starts again from good fields; otherwise 31 February would still be in the modification row
    // and fail as well.
    settings = withTimeFields(false, false, false, false);
    settings.editCHour = 24;
    times = {1.0, 2.0};
    errors = ApplyStoredTimeFields(settings, times);
    ASSERT_TRUE(errors.creation);
    EXPECT_EQ(errors.creation->row, TimeStampRow::Creation);
    EXPECT_EQ(errors.creation->fields.hour, 24);
    EXPECT_FALSE(errors.modification);
    EXPECT_EQ(times.newCreationTime, 1.0);
    EXPECT_EQ(times.newModificationTime, at(2011, 7, 8, 9, 10, 11));
}

} // namespace
} // namespace zenkaru
