// The name sort of the source list: a camera's names (IMG_000000.jpg...) in the order a folder
// gives them, sorted by SortByName in the plain and the natural order; and the making of the table
// that large lists are sorted by, the first time in the process (as a command meets it) and again.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/SourceList.h"
#include "locale/AsciiCollation.h"
#include "support/Rows.h"

namespace {

using zenkaru::FileEntry;
using zenkaru::TextOrder;

std::vector<FileEntry> cameraRows(int count)
{
    std::vector<FileEntry> rows;
    rows.reserve(static_cast<std::size_t>(count));
    char name[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "IMG_%06d.jpg", i);
        rows.push_back(zenkaru::test::fileRow(name));
    }
    // A folder's own order is its hash order: as good as shuffled.
    std::shuffle(rows.begin(), rows.end(), std::mt19937(20));
    return rows;
}

void BM_SortCameraNames(benchmark::State& state)
{
    const auto order = static_cast<TextOrder>(state.range(1));
    const std::vector<FileEntry> listed = cameraRows(static_cast<int>(state.range(0)));
    // The table is made once per process; a command pays for it, this measures the sort.
    zenkaru::PrepareSortByName(order);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<FileEntry> rows = listed;
        state.ResumeTiming();
        zenkaru::SortByName(rows, order);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_SortCameraNames)
    ->ArgNames({"rows", "natural"})
    ->ArgsProduct({{20'000, 100'000, 1'000'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The first making reads data ICU keeps for the process; first_ms is what a command pays.
void BM_MakeAsciiCollation(benchmark::State& state, const char* locale)
{
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(zenkaru::AsciiCollation(locale, false).usable());
    state.counters["first_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (auto _ : state) {
        const zenkaru::AsciiCollation table(locale, false);
        benchmark::DoNotOptimize(table.usable());
    }
}
BENCHMARK_CAPTURE(BM_MakeAsciiCollation, ja, "ja")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeAsciiCollation, en_US, "en_US")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeAsciiCollation, cs, "cs")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
