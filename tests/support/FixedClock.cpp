/*
 * Registers a clock with a settable time and unregisters it at destruction.
 */
#include "support/FixedClock.h"

namespace zenkaru::test {

FixedClock::FixedClock(DateTime instant) : m_instant(instant)
{
    setInstance(this);
}

FixedClock::~FixedClock()
{
    resetInstance();
}

} // namespace zenkaru::test
