#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/NewNameBuilder.h"
#include "support/Rows.h"

namespace {

// A plain counter: the benchmark runs on one thread, and an atomic add would cost more than the
// allocation it counts.
std::size_t g_allocations = 0;

} // namespace

// Every allocation of the program is counted, so that the benchmark can report allocations per row.
// Kept out of line: GCC would otherwise see malloc() and free() meet operator new and delete, and warn.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace zenkaru {
namespace {

constexpr std::size_t kRows = 100'000;
constexpr int kTextsPerRow = 1; // the name; the times are numbers

FileEntry fileEntry(std::string name)
{
    return test::fileRow(std::move(name), 120 * 1024, "2009/05/01 10:00:00", "2009/05/01 10:00:01");
}

std::vector<FileEntry> asciiTargets()
{
    std::vector<FileEntry> targets;
    targets.reserve(kRows);
    char name[32];
    for (std::size_t i = 0; i < kRows; ++i) {
        std::snprintf(name, sizeof name, "IMG_%05zu.JPG", i);
        targets.push_back(fileEntry(name));
    }
    return targets;
}

std::vector<FileEntry> mixedTargets()
{
    static const char* const patterns[] = {
        "写真_IMG_%05zu.JPG", "旅行 Day%zu 京都.jpeg", "DSC%05zu.JPG", "メモ_Notes%zu.TXT", "ＦＩＬＥ%zu_資料.PDF",
    };
    std::vector<FileEntry> targets;
    targets.reserve(kRows);
    char name[64];
    for (std::size_t i = 0; i < kRows; ++i) {
        std::snprintf(name, sizeof name, patterns[i % std::size(patterns)], i);
        targets.push_back(fileEntry(name));
    }
    return targets;
}

// A fresh list each time, or the window's rebuild on a keystroke: into the list the last one made.
enum class Into { FreshList, PreviousList };

void runRebuild(benchmark::State& state, const std::vector<FileEntry>& targets, const ConversionSettings& settings,
                Into into, const ExtraSettings& extra = {})
{
    const DateTime creation = *EncodeDateTime(2009, 1, 1);
    std::size_t allocations = 0;
    std::vector<NewNameEntry> previous;
    MakeNewNameList(targets, settings, extra, creation, creation, previous);
    for (auto _ : state) {
        const std::size_t before = g_allocations;
        std::vector<NewNameEntry> fresh;
        std::vector<NewNameEntry>& list = into == Into::FreshList ? fresh : previous;
        if (MakeNewNameList(targets, settings, extra, creation, creation, list)) {
            state.SkipWithError("the pattern failed");
            return;
        }
        benchmark::DoNotOptimize(list.data());
        allocations += g_allocations - before;
    }
    const auto rows = static_cast<double>(state.iterations() * targets.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(rows));
    state.counters["time_per_row"] =
        benchmark::Counter(static_cast<double>(targets.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_row"] = static_cast<double>(allocations) / rows;
    state.counters["allocs_per_text"] = static_cast<double>(allocations) / (rows * kTextsPerRow);
}

// Mode 0 with sub-numbers and the old name before the sub-mark.
void BM_Mode0SubNumbersOldName(benchmark::State& state, Into into)
{
    const auto targets = asciiTargets();
    ConversionSettings settings;
    // Texts are moved in: assigning a literal here draws a false -Wrestrict from GCC 12 at -O3.
    settings.cbboxFName = std::string("trip_");
    settings.editSNo = std::string("1");
    settings.ckboxSubNo = true;
    settings.rdgpOldName = 3;
    runRebuild(state, targets, settings, into);
}
BENCHMARK_CAPTURE(BM_Mode0SubNumbersOldName, FreshList, Into::FreshList)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Mode0SubNumbersOldName, PreviousList, Into::PreviousList)->Unit(benchmark::kMillisecond);

// Mode 5, first letter of the stem raised and the extension upper-cased, on ASCII and Japanese names.
void BM_Mode5LetterCaseMixedNames(benchmark::State& state, Into into)
{
    const auto targets = mixedTargets();
    ConversionSettings settings;
    settings.rdgpMode = 5;
    settings.rdgpName = 3;
    settings.rdgpExt = 1;
    runRebuild(state, targets, settings, into);
}
BENCHMARK_CAPTURE(BM_Mode5LetterCaseMixedNames, FreshList, Into::FreshList)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Mode5LetterCaseMixedNames, PreviousList, Into::PreviousList)->Unit(benchmark::kMillisecond);

// Mode 3 with a regular expression and a group, on ASCII and Japanese names.
void BM_Mode3PatternMixedNames(benchmark::State& state, Into into)
{
    const auto targets = mixedTargets();
    ConversionSettings settings;
    settings.rdgpMode = 3;
    settings.cbboxOldStr = std::string("(\\d+)");
    settings.cbboxNewStr = std::string("No.$1");
    ExtraSettings extra;
    extra.regex = true;
    runRebuild(state, targets, settings, into, extra);
}
BENCHMARK_CAPTURE(BM_Mode3PatternMixedNames, PreviousList, Into::PreviousList)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zenkaru

BENCHMARK_MAIN();
