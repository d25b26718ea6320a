// The whole command "zenkaru-cli run" (journal on) against its peers on the same files: the floor (a
// bare loop of statx and renameat2 in this process), perl rename fed the names on stdin and mmv, and
// optionally the zenkaru-cli of an older commit (bench/scripts/build-cli-at.sh makes one). Each
// renames IMG_<n>.jpg to n<n>.jpg; the contenders take turns in every round, in a rotated order, on
// the same folder, which a bare loop puts back between turns. Prints the minimum and the median of
// the rounds, both as seconds and as ratios to the floor, the least CPU time (user and system, which
// other work on a shared machine moves less than the wall clock), and the peak memory of each child (its
// maximum resident set, the figure `/usr/bin/time -f %M` prints) per file; then the time and peak
// memory of "list" and "preview" on the same folder.
//
//   bench_cli_peers [--files=20000,100000,1000000] [--rounds=5] [--cli=PATH] [--cli-before=PATH]...
//                   [--folder=DIR] [--no-peers]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string numbered(const char* prefix, long i)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s%06ld.jpg", prefix, i);
    return name;
}

// User and system time of this process so far.
double cpuSecondsOfSelf()
{
    struct rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Child
{
    double seconds = 0;
    double cpuSeconds = 0; // user and system: less moved by other work on a shared machine
    long peakKilobytes = 0;
    int status = -1;
};

// Runs `argv` in `folder` (empty: here) with stdin from `input` (empty: /dev/null), stdout and
// stderr to /dev/null; times it and takes its peak memory from wait4.
Child runChild(const std::vector<std::string>& argv, const std::string& folder = {}, const std::string& input = {})
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    std::vector<char*> args;
    std::vector<std::string> copy = argv;
    for (std::string& arg : copy) {
        args.push_back(arg.data());
    }
    args.push_back(nullptr);
    Child child;
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return child;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    struct rusage usage = {};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    child.seconds = secondsSince(start);
    child.peakKilobytes = usage.ru_maxrss;
    child.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    child.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return child;
}

// The floor: each name looked at and renamed, relative to the folder held open.
bool bareLoop(int folder, const std::vector<std::string>& from, const std::vector<std::string>& to)
{
    for (std::size_t i = 0; i < from.size(); ++i) {
        struct statx info = {};
        if (::statx(folder, from[i].c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &info) != 0 ||
            ::renameat2(folder, from[i].c_str(), folder, to[i].c_str(), RENAME_NOREPLACE) != 0) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> items;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        items.push_back(item);
    }
    return items;
}

struct Options
{
    std::vector<long> sizes = {20'000, 100'000, 1'000'000};
    int rounds = 5;
    std::string cli = ZENKARU_CLI_PATH;
    std::vector<std::string> cliBefore; // each given once, compared in the same rounds
    std::string folder;
    bool peers = true;
};

std::string label(std::size_t before)
{
    return "before " + std::to_string(before + 1);
}

struct Contender
{
    explicit Contender(std::string text) : name(std::move(text)) {}
    std::string name;
    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    long peakKilobytes = 0;
};

int measure(const Options& options, long files)
{
    const std::filesystem::path scratch =
        std::filesystem::path(options.folder.empty() ? std::filesystem::temp_directory_path().string()
                                                     : options.folder) /
        ("zenkaru-peers-" + std::to_string(::getpid()));
    const std::string folder = scratch / "files";
    std::filesystem::create_directories(folder);
    // The runs' history and settings stay in the scratch folder.
    ::setenv("XDG_STATE_HOME", (scratch / "state").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);

    std::vector<std::string> oldNames;
    std::vector<std::string> newNames;
    std::string namesOnStdin;
    for (long i = 0; i < files; ++i) {
        oldNames.push_back(numbered("IMG_", i));
        newNames.push_back(numbered("n", i));
        namesOnStdin += oldNames.back();
        namesOnStdin += '\0';
        ::close(::open((folder + "/" + oldNames.back()).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    }
    const std::string input = scratch / "names";
    {
        std::FILE* out = std::fopen(input.c_str(), "wb");
        std::fwrite(namesOnStdin.data(), 1, namesOnStdin.size(), out);
        std::fclose(out);
    }
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::string journal = scratch / "run.log";
    const std::vector<std::string> settings = {"--set", "cbboxFName=n", "--set", "editKeta=6"};

    std::vector<Contender> contenders = {Contender("floor+stat"), Contender("zenkaru-cli run")};
    for (std::size_t i = 0; i < options.cliBefore.size(); ++i) {
        contenders.emplace_back("zenkaru-cli run (" + label(i) + ")");
    }
    if (options.peers) {
        contenders.emplace_back("perl rename -0 (stdin)");
        contenders.emplace_back("mmv");
    }

    auto runOnce = [&](Contender& contender) -> bool {
        if (contender.name == "floor+stat") {
            const Clock::time_point start = Clock::now();
            const double cpuStart = cpuSecondsOfSelf();
            if (!bareLoop(folderFd, oldNames, newNames)) {
                return false;
            }
            contender.seconds.push_back(secondsSince(start));
            contender.cpuSeconds.push_back(cpuSecondsOfSelf() - cpuStart);
            return true;
        }
        Child child;
        if (contender.name.starts_with("zenkaru-cli")) {
            ::unlink(journal.c_str());
            std::string program = options.cli;
            for (std::size_t i = 0; i < options.cliBefore.size(); ++i) {
                if (contender.name.ends_with("(" + label(i) + ")")) {
                    program = options.cliBefore[i];
                }
            }
            std::vector<std::string> argv = {program, "run", "--log", journal};
            argv.insert(argv.end(), settings.begin(), settings.end());
            argv.push_back(folder);
            child = runChild(argv);
        } else if (contender.name.starts_with("perl")) {
            child = runChild({"file-rename", "-0", "s/^IMG_/n/"}, folder, input);
        } else {
            child = runChild({"mmv", "IMG_*.jpg", "n#1.jpg"}, folder);
        }
        if (child.status != 0) {
            std::fprintf(stderr, "%s failed: %d\n", contender.name.c_str(), child.status);
            return false;
        }
        contender.seconds.push_back(child.seconds);
        contender.cpuSeconds.push_back(child.cpuSeconds);
        contender.peakKilobytes = std::max(contender.peakKilobytes, child.peakKilobytes);
        return true;
    };

    for (int round = 0; round < options.rounds; ++round) {
        for (std::size_t turn = 0; turn < contenders.size(); ++turn) {
            Contender& contender = contenders[(turn + static_cast<std::size_t>(round)) % contenders.size()];
            // Back again after every turn, which also proves the names each contender gave.
            if (!runOnce(contender) || !bareLoop(folderFd, newNames, oldNames)) {
                std::fprintf(stderr, "%s: the folder did not hold the names wanted\n", contender.name.c_str());
                return 1;
            }
        }
    }

    std::printf("\n%ld files, %d rounds\n", files, options.rounds);
    std::printf("%-30s %9s %9s %8s %8s %9s %8s %10s %8s\n", "contender", "min s", "median s", "min/fl", "med/fl",
                "min cpu s", "cpu/fl", "peak KB", "B/file");
    const auto least = [](const std::vector<double>& values) {
        return *std::min_element(values.begin(), values.end());
    };
    const double floorMin = least(contenders[0].seconds);
    const double floorMedian = median(contenders[0].seconds);
    const double floorCpu = least(contenders[0].cpuSeconds);
    for (const Contender& contender : contenders) {
        std::printf("%-30s %9.3f %9.3f %8.2f %8.2f %9.3f %8.2f %10ld %8.0f\n", contender.name.c_str(),
                    least(contender.seconds), median(contender.seconds), least(contender.seconds) / floorMin,
                    median(contender.seconds) / floorMedian, least(contender.cpuSeconds),
                    least(contender.cpuSeconds) / floorCpu, contender.peakKilobytes,
                    static_cast<double>(contender.peakKilobytes) * 1024.0 / static_cast<double>(files));
    }

    // The commands that only read: the lists a run starts from, the builds taking turns as well.
    for (const std::string command : {"list", "preview"}) {
        const std::size_t programs = options.cliBefore.size() + 1;
        std::vector<std::vector<double>> seconds(programs);
        std::vector<std::vector<double>> cpuSeconds(programs);
        std::vector<long> peak(programs, 0);
        for (int round = 0; round < std::min(options.rounds, 3); ++round) {
            for (std::size_t which = 0; which < programs; ++which) {
                const std::string& program = which == 0 ? options.cli : options.cliBefore[which - 1];
                std::vector<std::string> argv = {program, command};
                if (command == "preview") {
                    argv.insert(argv.end(), settings.begin(), settings.end());
                }
                argv.push_back(folder);
                const Child child = runChild(argv);
                if (child.status != 0) {
                    std::fprintf(stderr, "%s %s failed: %d\n", program.c_str(), command.c_str(), child.status);
                    return 1;
                }
                seconds[which].push_back(child.seconds);
                cpuSeconds[which].push_back(child.cpuSeconds);
                peak[which] = std::max(peak[which], child.peakKilobytes);
            }
        }
        for (std::size_t which = 0; which < programs; ++which) {
            std::printf("%-30s %9.3f %9.3f %8s %8s %9.3f %8s %10ld %8.0f\n",
                        ("zenkaru-cli " + command + (which == 0 ? "" : " (" + label(which - 1) + ")")).c_str(),
                        least(seconds[which]), median(seconds[which]), "", "", least(cpuSeconds[which]), "",
                        peak[which], static_cast<double>(peak[which]) * 1024.0 / static_cast<double>(files));
        }
    }
    std::fflush(stdout);
    ::close(folderFd);
    std::filesystem::remove_all(scratch);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* name) -> std::optional<std::string> {
            const std::string prefix = std::string(name) + "=";
            return arg.starts_with(prefix) ? std::optional(arg.substr(prefix.size())) : std::nullopt;
        };
        if (auto files = value("--files")) {
            options.sizes.clear();
            for (const std::string& size : splitList(*files)) {
                options.sizes.push_back(std::stol(size));
            }
        } else if (auto rounds = value("--rounds")) {
            options.rounds = std::max(1, std::stoi(*rounds));
        } else if (auto cli = value("--cli")) {
            options.cli = *cli;
        } else if (auto before = value("--cli-before")) {
            options.cliBefore.push_back(*before);
        } else if (auto folder = value("--folder")) {
            options.folder = *folder;
        } else if (arg == "--no-peers") {
            options.peers = false;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--files=N,...] [--rounds=N] [--cli=PATH] [--cli-before=PATH] [--folder=DIR] "
                         "[--no-peers]\n",
                         argv[0]);
            return 2;
        }
    }
    for (std::size_t i = 0; i < options.cliBefore.size(); ++i) {
        std::printf("%s: %s\n", label(i).c_str(), options.cliBefore[i].c_str());
    }
    for (const long files : options.sizes) {
        if (const int status = measure(options, files); status != 0) {
            return status;
        }
    }
    return 0;
}
