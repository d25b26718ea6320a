#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace zenkaru::test {

// What the benchmarks that time two ways of doing one thing share.

using BenchClock = std::chrono::steady_clock;

inline double secondsSince(BenchClock::time_point start)
{
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

// The machine is shared, so single rounds can be slowed by others: the medians are compared.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace zenkaru::test
