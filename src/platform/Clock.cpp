/*
 * Gives local time through one replaceable pointer: now() asks the installed clock, or the
 * machine's clock while the pointer is null.
 */
#include "platform/Clock.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <sys/time.h>

namespace zenkaru {
namespace {

// Adds nothing; it is needed because Clock's constructor is protected.
class MachineClock final : public Clock
{
};

std::atomic<const Clock*> g_instance{nullptr};

const Clock& machineClock()
{
    static const MachineClock clock;
    return clock;
}

} // namespace

Clock::~Clock() = default;

DateTime Clock::now()
{
    const Clock* clock = g_instance.load();
    return (clock != nullptr ? *clock : machineClock()).currentLocalDateTime();
}

DateTime Clock::currentLocalDateTime() const
{
    timeval now{};
    gettimeofday(&now, nullptr);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    // tm_year counts from 1900 and tm_mon from 0. A leap second can give 60, which is held at 59.
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          std::min(local.tm_sec, 59), static_cast<int>(now.tv_usec / 1000))
        .value_or(0.0);
}

void Clock::setInstance(const Clock* clock)
{
    g_instance.store(clock);
}

void Clock::resetInstance()
{
    g_instance.store(nullptr);
}

} // namespace zenkaru
