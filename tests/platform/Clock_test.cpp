/*
 * Compares the clock with the machine's local time, then with instants fixed by a test. The fixed
 * clock rules for as long as its object lives, and afterwards the machine's time must be back.
 */
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include <gtest/gtest.h>

#include "support/FixedClock.h"
#include "support/Times.h"

namespace zenkaru {
namespace {

// Seconds between the clock's answer and the machine's time of day, both read now.
double secondsFromMachineTime(DateTime now)
{
    const std::time_t machine = std::time(nullptr);
    std::tm local{};
    localtime_r(&machine, &local);
    // tm counts years from 1900 and months from 0, and tm_sec can be 60 in a leap second, hence
    // the cap at 59.
    const DateTime expected = EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                             local.tm_min, std::min(local.tm_sec, 59))
                                  .value();
    // The difference is in days: 0.5 gives 43,200 seconds.
    return (now - expected) * 86'400.0;
}

TEST(Clock, ReadsTheMachineUnlessATestFixesTheInstant)
{
    EXPECT_LT(std::abs(secondsFromMachineTime(Clock::now())), 5.0);
    {
        test::FixedClock fixed(test::dateTime(2009, 1, 2, 3, 4, 5, 678));
        EXPECT_EQ(Clock::now(), test::dateTime(2009, 1, 2, 3, 4, 5, 678));
        fixed.set(test::dateTime(1999, 12, 31, 23, 59, 59));
        EXPECT_EQ(Clock::now(), test::dateTime(1999, 12, 31, 23, 59, 59));
    }
    EXPECT_LT(std::abs(secondsFromMachineTime(Clock::now())), 5.0);
}

} // namespace
} // namespace zenkaru
