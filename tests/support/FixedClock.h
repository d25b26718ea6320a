#pragma once

#include "platform/Clock.h"

namespace zenkaru::test {

// Makes Clock::now() return `instant` for the object's lifetime, wherever the program asks.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(DateTime instant);
    ~FixedClock() override;

    void set(DateTime instant) { m_instant = instant; }

protected:
    DateTime currentLocalDateTime() const override { return m_instant; }

private:
    DateTime m_instant;
};

} // namespace zenkaru::test
