#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/NewNameBuilder.h"
#include "engine/RunPlan.h"
#include "support/Rows.h"

namespace zenkaru {
namespace {

constexpr std::size_t kRows = 100'000;
constexpr std::size_t kConflicts = 1'000;

std::string numbered(const char* format, std::size_t n)
{
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

FileEntry fileEntry(std::string name)
{
    return test::fileRow(std::move(name), 120 * 1024, "2009/05/01 10:00:00", "2009/05/01 10:00:01");
}

struct Lists
{
    std::vector<FileEntry> targets;
    std::vector<NewNameEntry> newNames;
    std::vector<std::string> folder; // every entry of the folder, the targets' included
};

// Renamed one up: row i waits for row i + 1, one chain through all rows. Every
// (kRows / kConflicts)-th row instead goes to a name another such row goes to as well, when asked.
Lists shiftChain(bool withConflicts)
{
    Lists lists;
    std::size_t chainIndex = 0;
    for (std::size_t i = 0; i < kRows; ++i) {
        const bool conflicted = withConflicts && i % (kRows / kConflicts) == 0;
        std::string name = conflicted ? numbered("q%06zu.jpg", i) : numbered("p%06zu.jpg", chainIndex);
        lists.folder.push_back(name);
        lists.targets.push_back(fileEntry(std::move(name)));
        lists.newNames.push_back(test::newNameRow(conflicted ? numbered("dup%06zu.jpg", i / (2 * kRows / kConflicts))
                                                             : numbered("p%06zu.jpg", ++chainIndex)));
    }
    return lists;
}

void reportRows(benchmark::State& state, std::size_t rows)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rows));
}

// The plan alone, as the run makes it once before it starts.
void BM_Plan(benchmark::State& state, bool withConflicts)
{
    const Lists lists = shiftChain(withConflicts);
    const NameSet existing(lists.folder);
    RunPlan plan;
    for (auto _ : state) {
        PlanConversion(lists.targets, lists.newNames, opRename, true, existing, plan);
        benchmark::DoNotOptimize(plan.steps.data());
    }
    if (plan.steps.size() + plan.conflicts != kRows || plan.conflicts != (withConflicts ? kConflicts : 0)) {
        state.SkipWithError("the plan is not the one meant");
    }
    reportRows(state, kRows);
}
BENCHMARK_CAPTURE(BM_Plan, ShiftChain100000, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Plan, ShiftChain99000With1000Conflicts, true)->Unit(benchmark::kMillisecond);

// One keystroke in the window: the new names rebuilt into the previous list, then checked against
// the folder's names, read once per listing.
void runKeystroke(benchmark::State& state, const std::vector<FileEntry>& targets,
                  const std::vector<std::string>& folder, const ConversionSettings& settings,
                  const ExtraSettings& extra, std::size_t expectedConflicts)
{
    const DateTime time = *EncodeDateTime(2009, 1, 1);
    const NameSet existing(folder);
    std::vector<NewNameEntry> list;
    RunPlan plan;
    for (auto _ : state) {
        if (MakeNewNameList(targets, settings, extra, time, time, list)) {
            state.SkipWithError("the pattern failed");
            return;
        }
        PlanConversion(targets, list, opRename, true, existing, plan);
        benchmark::DoNotOptimize(plan.states.data());
    }
    if (plan.conflicts != expectedConflicts) {
        state.SkipWithError("the conflicts are not the ones meant");
    }
    reportRows(state, targets.size());
}

// IMG_00000.JPG... numbered trip_000001.jpg...; the folder also holds 1,000 of those names.
void BM_KeystrokeNumbering(benchmark::State& state)
{
    std::vector<FileEntry> targets;
    std::vector<std::string> folder;
    for (std::size_t i = 0; i < kRows; ++i) {
        targets.push_back(fileEntry(numbered("IMG_%05zu.JPG", i)));
        folder.push_back(targets.back().Name);
    }
    for (std::size_t i = 0; i < kConflicts; ++i) {
        folder.push_back(numbered("trip_%06zu.jpg", i * (kRows / kConflicts) + 1));
    }
    ConversionSettings settings;
    settings.cbboxFName = std::string("trip_");
    settings.editSNo = std::string("1");
    settings.editKeta = std::string("6");
    settings.rdgpExt = 2;
    runKeystroke(state, targets, folder, settings, ExtraSettings{}, kConflicts);
}
BENCHMARK(BM_KeystrokeNumbering)->Unit(benchmark::kMillisecond);

// p000000.jpg... renumbered from 1: every row waits for the next.
void BM_KeystrokeRenumberingChain(benchmark::State& state)
{
    std::vector<FileEntry> targets;
    std::vector<std::string> folder;
    for (std::size_t i = 0; i < kRows; ++i) {
        targets.push_back(fileEntry(numbered("p%06zu.jpg", i)));
        folder.push_back(targets.back().Name);
    }
    ConversionSettings settings;
    settings.cbboxFName = std::string("p");
    settings.editSNo = std::string("1");
    settings.editKeta = std::string("6");
    runKeystroke(state, targets, folder, settings, ExtraSettings{}, 0);
}
BENCHMARK(BM_KeystrokeRenumberingChain)->Unit(benchmark::kMillisecond);

// A regular expression with a group over IMG_00000.JPG...: IMG_(\d+) to photo-$1.
void BM_KeystrokePattern(benchmark::State& state)
{
    std::vector<FileEntry> targets;
    std::vector<std::string> folder;
    for (std::size_t i = 0; i < kRows; ++i) {
        targets.push_back(fileEntry(numbered(i % 2 == 0 ? "IMG_%05zu.JPG" : "写真 IMG_%05zu.JPG", i)));
        folder.push_back(targets.back().Name);
    }
    ConversionSettings settings;
    settings.rdgpMode = 3;
    settings.cbboxOldStr = std::string("IMG_(\\d+)");
    settings.cbboxNewStr = std::string("photo-$1");
    ExtraSettings extra;
    extra.regex = true;
    runKeystroke(state, targets, folder, settings, extra, 0);
}
BENCHMARK(BM_KeystrokePattern)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zenkaru

BENCHMARK_MAIN();
