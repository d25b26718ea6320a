#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "platform/FolderListing.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace {

constexpr int kFileCount = 100'000;

// A folder of empty files, made once for the whole run and removed at its end.
const zenkaru::test::TempFolder& folder()
{
    static const zenkaru::test::TempFolder instance;
    static const bool filled = [] {
        char name[32];
        for (int i = 0; i < kFileCount; ++i) {
            std::snprintf(name, sizeof name, "IMG_%06d.jpg", i);
            zenkaru::test::writeFile(instance / name, "");
        }
        return true;
    }();
    static_cast<void>(filled);
    return instance;
}

struct Cost
{
    double wall = std::numeric_limits<double>::infinity();
    double cpu = std::numeric_limits<double>::infinity();
};

double cpuSeconds(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Wall time, and the processor time of this process or of the children waited for (`who`).
template <typename Work> Cost costOf(int who, Work&& work)
{
    const double cpuStart = cpuSeconds(who);
    const auto start = std::chrono::steady_clock::now();
    work();
    Cost cost;
    cost.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cost.cpu = cpuSeconds(who) - cpuStart;
    return cost;
}

void keepBest(Cost& best, const Cost& cost)
{
    best.wall = std::min(best.wall, cost.wall);
    best.cpu = std::min(best.cpu, cost.cpu);
}

// find stats every entry and prints size, modification and birth time: the floor for a listing.
// Both are timed in turns, so that load from elsewhere on the machine hits them alike, and the best
// of each is compared, by wall time and by processor time (steadier on a busy machine).
void BM_ListOldFolderAgainstFind(benchmark::State& state)
{
    const std::string& path = folder().path();
    const std::string find = "find '" + path + "' -maxdepth 1 -printf '%s %T@ %B@\\n' > /dev/null";
    Cost bestList;
    Cost bestFind;
    std::size_t rowCount = 0;
    for (auto _ : state) {
        keepBest(bestFind, costOf(RUSAGE_CHILDREN, [&] {
                     if (std::system(find.c_str()) != 0) {
                         state.SkipWithError("find failed");
                     }
                 }));
        const Cost list = costOf(RUSAGE_SELF, [&] {
            const auto rows = zenkaru::ListOldFolder(path, "*", false);
            rowCount = rows.size();
            benchmark::DoNotOptimize(rows.data());
        });
        state.SetIterationTime(list.wall);
        keepBest(bestList, list);
    }
    if (rowCount != kFileCount) {
        state.SkipWithError("the listing missed files");
    }
    state.counters["list_ms"] = bestList.wall * 1e3;
    state.counters["find_ms"] = bestFind.wall * 1e3;
    state.counters["ratio"] = bestList.wall / bestFind.wall;
    state.counters["list_cpu_ms"] = bestList.cpu * 1e3;
    state.counters["find_cpu_ms"] = bestFind.cpu * 1e3;
    state.counters["cpu_ratio"] = bestList.cpu / bestFind.cpu;
}
BENCHMARK(BM_ListOldFolderAgainstFind)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The same folder with a filter that no file passes: the cost of reading the folder alone.
void BM_ListOldFolderNothingPasses(benchmark::State& state)
{
    const std::string& path = folder().path();
    for (auto _ : state) {
        const auto rows = zenkaru::ListOldFolder(path, "txt", false);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_ListOldFolderNothingPasses)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
