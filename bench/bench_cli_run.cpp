// The whole command "zenkaru-cli run" (listing, sorting, new names, the run with its journal,
// printing the log) against the least a rename of the same files can cost: a loop of statx and
// renameat2 over the same names. Both take turns on the same folder, so that each finds the same
// entries, and the medians of the rounds are compared.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/CommandRunner.h"
#include "support/BenchTiming.h"
#include "support/TempFolder.h"

namespace zenkaru {
namespace {

using Clock = test::BenchClock;
using test::median;
using test::secondsSince;

std::string numbered(const char* prefix, long i)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s%06ld.jpg", prefix, i);
    return name;
}

// The bare loop: each name looked at and renamed, relative to the folder held open (`prefix`
// empty) or by whole paths. Returns false when a call failed.
bool bareLoop(int folder, const std::string& prefix, const std::vector<std::string>& from,
              const std::vector<std::string>& to)
{
    std::string fromPath = prefix;
    std::string toPath = prefix;
    for (std::size_t i = 0; i < from.size(); ++i) {
        fromPath.resize(prefix.size());
        fromPath += from[i];
        toPath.resize(prefix.size());
        toPath += to[i];
        struct statx info = {};
        if (::statx(folder, fromPath.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &info) != 0 ||
            ::renameat2(folder, fromPath.c_str(), folder, toPath.c_str(), RENAME_NOREPLACE) != 0) {
            return false;
        }
    }
    return true;
}

void BM_CliRunVersusStatxRenameat2(benchmark::State& state)
{
    const long files = state.range(0);
    const test::TempFolder scratch;
    const std::string folder = scratch / "files";
    std::filesystem::create_directory(folder);
    std::vector<std::string> oldNames;
    std::vector<std::string> newNames;
    for (long i = 0; i < files; ++i) {
        oldNames.push_back(numbered("IMG_", i));
        newNames.push_back(numbered("n", i));
        ::close(::open((folder + "/" + oldNames.back()).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    }
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::string journal = scratch / "run.log";

    std::vector<double> runSeconds;
    std::vector<double> bareSeconds;
    std::vector<double> pathSeconds;
    bool byPaths = false;
    for (auto _ : state) {
        ::unlink(journal.c_str());
        Clock::time_point start = Clock::now();
        test::RunningCli run({"run", "--log", journal, "--set", "cbboxFName=n", "--set", "editKeta=6", folder});
        const int status = run.wait();
        const double runTime = secondsSince(start);
        if (status != 0) {
            state.SkipWithError("the run failed");
            break;
        }
        // Back again by a bare loop, so that the next round starts from the same folder: every other
        // round relative to the folder, else by whole paths, as the run once did.
        start = Clock::now();
        if (!bareLoop(byPaths ? AT_FDCWD : folderFd, byPaths ? folder + "/" : std::string(), newNames, oldNames)) {
            state.SkipWithError("statx or renameat2 failed");
            break;
        }
        (byPaths ? pathSeconds : bareSeconds).push_back(secondsSince(start));
        byPaths = !byPaths;
        state.SetIterationTime(runTime);
        runSeconds.push_back(runTime);
    }
    ::close(folderFd);
    if (!bareSeconds.empty() && !pathSeconds.empty()) {
        state.counters["run_s"] = median(runSeconds);
        state.counters["bare_s"] = median(bareSeconds);
        state.counters["ratio"] = median(runSeconds) / median(bareSeconds);
        state.counters["ratio_paths"] = median(runSeconds) / median(pathSeconds);
    }
}
BENCHMARK(BM_CliRunVersusStatxRenameat2)
    ->Arg(20'000)
    ->Arg(100'000)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zenkaru

BENCHMARK_MAIN();
