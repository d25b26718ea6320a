#pragma once

#include "types/DateTime.h"

namespace zenkaru {

// The one source of "now" for the whole program. It reads the machine's clock unless a test has
// installed a clock of its own, which a class derived from this one does through setInstance().
class Clock
{
public:
    virtual ~Clock();

    // The current local date and time, to the millisecond.
    static DateTime now();

protected:
    Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    virtual DateTime currentLocalDateTime() const;

    // Makes `clock` the program's clock until resetInstance(); the caller keeps it alive that long.
    static void setInstance(const Clock* clock);
    static void resetInstance();
};

} // namespace zenkaru
