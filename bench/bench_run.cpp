// Each benchmark times the conversion run against the bare system work it stands on, in the same
// process and on the same files, and reports the ratio of the two as a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "run/ConversionRun.h"
#include "run/RunJournal.h"
#include "support/BenchTiming.h"
#include "support/TempFolder.h"
#include "support/Rows.h"

// Times three workloads on throwaway folders: renames to free names, a chain of renames where each
// target is the next row's source, and copies of 1 MiB files. Each benchmark builds its files and
// requests once, before the timed loop, then every round runs both sides and undoes their effect,
// so the next round meets the same folders. A round hands the run's own seconds to the library as
// manual time, while both sides' seconds gather in two vectors. After the loop those vectors go to
// reportRatio, which turns them into counters. A failed rename run leaves the loop early, since
// the folders no longer match the prepared requests.
extern char** environ;

namespace zenkaru {
namespace {

using Clock = test::BenchClock;
using test::median;
using test::secondsSince;

// The bare side's counter takes its name from `bareName`, so each benchmark says what it was
// measured against. A ratio above 1 means the run was slower: medians of 0.30 s and 0.20 s give
// 1.5.
void reportRatio(benchmark::State& state, const char* bareName, const std::vector<double>& run,
                 const std::vector<double>& bare)
{
    // A benchmark that stops in its first round arrives here with nothing measured; there is then
    // no median to take and no counter is set.
    if (run.empty() || bare.empty()) {
        return;
    }
    state.counters["run_s"] = median(run);
    state.counters[bareName] = median(bare);
    state.counters["ratio"] = median(run) / median(bare);
}

// A new subfolder of `scratch`.
std::string subfolder(const test::TempFolder& scratch, const std::string& name)
{
    const std::string path = scratch / name;
    std::filesystem::create_directory(path);
    return path;
}

// Zero padding keeps names at one length up to 999,999: 42 gives "p000042" and 100,000 gives
// "p100000". The buffer has room for 14 digits after the prefix.
std::string numbered(char prefix, std::size_t i)
{
    char name[16];
    std::snprintf(name, sizeof name, "%c%06zu", prefix, i);
    return name;
}

// The size 0 matches the empty files that the rename benchmarks create.
FileEntry fileRow(const std::string& name)
{
    return test::fileRow(name, 0, "2024/01/02 03:04:05", "2024/01/02 03:04:05");
}

// The run renames a* to b*, the bare loop renames them back, so each starts from the same folder.
void BM_Rename100kVersusRenameat2(benchmark::State& state)
{
    constexpr std::size_t kFiles = 100'000;
    const test::TempFolder scratch;
    const std::string folder = subfolder(scratch, "files");

    ConversionRequest request;
    request.sourceFolder = folder;
    request.destinationFolder = folder;
    request.operation = opRename;
    request.targets.reserve(kFiles);
    request.newNames.reserve(kFiles);
    std::vector<std::string> fromPaths;
    std::vector<std::string> toPaths;
    fromPaths.reserve(kFiles);
    toPaths.reserve(kFiles);
    for (std::size_t i = 0; i < kFiles; ++i) {
        const std::string oldName = numbered('a', i);
        const std::string newName = numbered('b', i);
        ::close(::open((folder + "/" + oldName).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        // Targets and new names are parallel lists: row i of one belongs to row i of the other.
        request.targets.push_back(fileRow(oldName));
        request.newNames.push_back(test::newNameRow(newName, "2024/01/02 03:04:05", "2024/01/02 03:04:05"));
        // The bare loop's lists are the run's reversed: for i = 5 the run makes a000005 into
        // b000005, and the bare loop takes b000005 back to a000005.
        fromPaths.push_back(folder + "/" + newName);
        toPaths.push_back(folder + "/" + oldName);
    }

    std::vector<double> runSeconds;
    std::vector<double> bareSeconds;
    for (auto _ : state) {
        // The run records itself as it goes, as every front end's run does.
        RunJournal journal;
        ::unlink((scratch / "run.log").c_str());
        // `create` gives a true value on failure, so this branch is the one without a journal.
        if (journal.create(scratch / "run.log")) {
            state.SkipWithError("no journal");
            break;
        }
        // The clock starts after the journal is made, so creating it is not counted, while
        // whatever the run does with it is.
        const Clock::time_point runStart = Clock::now();
        const ConversionResult result = ExecuteConversion(request, journal);
        const double run = secondsSince(runStart);
        // A row that failed has no b* file for the bare loop to rename back, so the round ends
        // before that loop starts.
        if (result.failures != 0) {
            state.SkipWithError("the run failed rows");
            break;
        }

        const Clock::time_point bareStart = Clock::now();
        for (std::size_t i = 0; i < kFiles; ++i) {
            // RENAME_NOREPLACE makes the kernel refuse a rename onto an existing name instead of
            // replacing that file.
            if (::renameat2(AT_FDCWD, fromPaths[i].c_str(), AT_FDCWD, toPaths[i].c_str(), RENAME_NOREPLACE) != 0) {
                state.SkipWithError("renameat2 failed");
                break;
            }
        }
        const double bare = secondsSince(bareStart);
        // The benchmark's reported time is the run's alone; the bare loop shows up just in the
        // counters.
        state.SetIterationTime(run);
        runSeconds.push_back(run);
        bareSeconds.push_back(bare);
    }
    reportRatio(state, "renameat2_s", runSeconds, bareSeconds);
}
BENCHMARK(BM_Rename100kVersusRenameat2)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

// A run of one folder's files from `from` to `to` names, recorded in a journal as every run is.
ConversionRequest renameRequest(const std::string& folder, const std::vector<std::string>& from,
                                const std::vector<std::string>& to)
{
    ConversionRequest request;
    request.sourceFolder = folder;
    request.destinationFolder = folder;
    request.operation = opRename;
    request.targets.reserve(from.size());
    request.newNames.reserve(from.size());
    // `to` must be at least as long as `from`: it is indexed by the same i without a check.
    for (std::size_t i = 0; i < from.size(); ++i) {
        request.targets.push_back(fileRow(from[i]));
        request.newNames.push_back(test::newNameRow(to[i], "2024/01/02 03:04:05", "2024/01/02 03:04:05"));
    }
    return request;
}

// Seconds of the run, or a negative number when a row failed or the journal could not be made.
double timedRun(const ConversionRequest& request, const std::string& journalPath)
{
    RunJournal journal;
    ::unlink(journalPath.c_str());
    if (journal.create(journalPath)) {
        return -1;
    }
    const Clock::time_point start = Clock::now();
    const ConversionResult result = ExecuteConversion(request, journal);
    const double seconds = secondsSince(start);
    // One failed row voids the whole time, as a run that skipped work would look faster than it
    // is. Callers test for a value below 0.
    return result.failures == 0 ? seconds : -1;
}

// 100,000 files renumbered one up (p000000 to p000001...): one chain, each row waiting for the next,
// planned and run in the safe order; against a plain run of 100,000 renames to free names. Each
// round puts both folders back with the reverse runs, untimed.
void BM_ShiftChain100kVersusPlainRun(benchmark::State& state)
{
    constexpr std::size_t kFiles = 100'000;
    const test::TempFolder scratch;
    const std::string chainFolder = subfolder(scratch, "chain");
    const std::string plainFolder = subfolder(scratch, "plain");
    std::vector<std::string> low;
    std::vector<std::string> high;
    std::vector<std::string> plainA;
    std::vector<std::string> plainB;
    for (std::size_t i = 0; i < kFiles; ++i) {
        low.push_back(numbered('p', i));
        // high[i] equals low[i + 1], so p000000's new name is still held by the second file. Just
        // the last target, p100000, is free at the start, and p099999 has to move first.
        high.push_back(numbered('p', i + 1));
        plainA.push_back(numbered('a', i));
        plainB.push_back(numbered('b', i));
        ::close(::open((chainFolder + "/" + low.back()).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        ::close(::open((plainFolder + "/" + plainA.back()).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    }
    const ConversionRequest up = renameRequest(chainFolder, low, high);
    // The way back is a chain as well, from the other end: p000000 is the free name, so p000001
    // has to move first.
    const ConversionRequest down = renameRequest(chainFolder, high, low);
    const ConversionRequest forth = renameRequest(plainFolder, plainA, plainB);
    const ConversionRequest back = renameRequest(plainFolder, plainB, plainA);
    const std::string journal = scratch / "run.log";

    std::vector<double> chainSeconds;
    std::vector<double> plainSeconds;
    for (auto _ : state) {
        const double chain = timedRun(up, journal);
        const double plain = timedRun(forth, journal);
        // The order matters: `||` stops at the first failure, so the reverse runs start only after
        // both timed runs succeeded and their files carry the names that `down` and `back` expect.
        if (chain < 0 || plain < 0 || timedRun(down, journal) < 0 || timedRun(back, journal) < 0) {
            state.SkipWithError("a run failed rows");
            break;
        }
        state.SetIterationTime(chain);
        chainSeconds.push_back(chain);
        plainSeconds.push_back(plain);
    }
    reportRatio(state, "plain_run_s", chainSeconds, plainSeconds);
}
BENCHMARK(BM_ShiftChain100kVersusPlainRun)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

// Returns cp's exit status, or -1 when it could not be started or did not exit normally, so 0 is
// the one success value. It waits for cp to end, which lets the caller time the call as a whole.
int runCp(const std::vector<std::string>& sources, const std::string& destination)
{
    // These pointers borrow from `program`, `preserve`, `sources` and `destination`, which must
    // stay alive and unchanged until the spawn call returns.
    std::vector<char*> argv;
    std::string program = "cp";
    std::string preserve = "--preserve=mode,timestamps";
    argv.push_back(program.data());
    argv.push_back(preserve.data());
    for (const std::string& source : sources) {
        argv.push_back(const_cast<char*>(source.c_str()));
    }
    argv.push_back(const_cast<char*>(destination.c_str()));
    // The argument list has no length of its own; the null pointer marks its end.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp looks cp up in PATH and returns an error number directly. Passing `environ`
    // gives cp this process's environment.
    if (::posix_spawnp(&pid, "cp", nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The folder itself stays for the next round to copy into. `remove` takes files and empty folders;
// a subfolder with content would make it throw.
void emptyFolder(const std::string& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::filesystem::remove(entry.path());
    }
    // Dirty pages of one side must not be written back on the other side's time.
    ::sync();
}

// 1,000 files of 1 MiB copied by the run and by one `cp` call; the order alternates between rounds.
void BM_Copy1000x1MiBVersusCp(benchmark::State& state)
{
    constexpr std::size_t kFiles = 1'000;
    constexpr std::size_t kSize = 1 << 20;
    const test::TempFolder scratch;
    const std::string source = subfolder(scratch, "source");
    const std::string runTarget = subfolder(scratch, "run");
    const std::string cpTarget = subfolder(scratch, "cp");

    // The fixed seed gives the same file contents on every execution of the benchmark. The
    // generator carries on from file to file, so the files are not copies of one another.
    std::mt19937_64 random(42);
    std::string bytes(kSize, '\0');
    ConversionRequest request;
    request.sourceFolder = source;
    request.destinationFolder = runTarget;
    request.operation = opCopy;
    std::vector<std::string> sourcePaths;
    for (std::size_t i = 0; i < kFiles; ++i) {
        for (char& c : bytes) {
            c = static_cast<char>(random());
        }
        const std::string name = numbered('f', i);
        const std::string path = source + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        request.targets.push_back(test::fileRow(name, 1024 * 1024, "2024/01/02 03:04:05", "2024/01/02 03:04:05"));
        // The new name equals the old one: the copy goes to another folder, so nothing has to be
        // renamed.
        request.newNames.push_back(test::newNameRow(name, "2024/01/02 03:04:05", "2024/01/02 03:04:05"));
        sourcePaths.push_back(path);
    }
    ::sync();

    std::vector<double> runSeconds;
    std::vector<double> cpSeconds;
    bool runFirst = true;
    for (auto _ : state) {
        // Declared outside the inner loop because the run may be either side of the round, and its
        // time is handed over after both are done.
        double run = 0;
        for (int side = 0; side < 2; ++side) {
            // With runFirst true, side 0 is the run and side 1 is cp. With it false, side 0
            // compares true to false and goes to cp, and side 1 compares false to false and goes
            // to the run.
            if ((side == 0) == runFirst) {
                const Clock::time_point start = Clock::now();
                const ConversionResult result = ExecuteConversion(request);
                // Taken before emptyFolder, so neither deleting the copies nor the sync counts
                // towards the run.
                run = secondsSince(start);
                runSeconds.push_back(run);
                if (result.failures != 0) {
                    state.SkipWithError("the run failed rows");
                }
                emptyFolder(runTarget);
            } else {
                const Clock::time_point start = Clock::now();
                if (runCp(sourcePaths, cpTarget) != 0) {
                    state.SkipWithError("cp failed");
                }
                // This time includes starting the cp process and waiting for it to end, but not
                // the cleanup that follows.
                cpSeconds.push_back(secondsSince(start));
                emptyFolder(cpTarget);
            }
        }
        runFirst = !runFirst;
        state.SetIterationTime(run);
    }
    reportRatio(state, "cp_s", runSeconds, cpSeconds);
}
// Ten rounds is an even number, so each side goes first five times.
BENCHMARK(BM_Copy1000x1MiBVersusCp)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zenkaru

BENCHMARK_MAIN();
