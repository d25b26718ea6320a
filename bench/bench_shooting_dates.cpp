// Reading the shooting dates of 10,000 JPEGs made here, warm in the page cache: ours (src/exif, one
// process, no cache) against the exiv2 command over the same files in one process and against
// exiftool -fast2, in the same run; then the new-name rebuild of 100,000 rows with a date token once
// the dates are in hand, as it runs on every keystroke.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/NewNameBuilder.h"
#include "exif/FileDates.h"
#include "exif/ShootingDate.h"
#include "support/BenchTiming.h"
#include "support/Pictures.h"
#include "support/TempFolder.h"
#include "support/Rows.h"

namespace zenkaru {
namespace {

using Clock = test::BenchClock;
using test::median;
using test::secondsSince;

constexpr int kPhotos = 10'000;

std::string photoName(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%05d.jpg", i);
    return name;
}

// One photo written through exiv2, copied with its date changed in place: the same bytes per file
// but for the date, as a camera's card holds them.
void makePhotos(const std::string& folder)
{
    const std::string first = folder + "/" + photoName(0);
    test::writePhoto(first, "2024:05:03 00:00:00");
    std::FILE* file = std::fopen(first.c_str(), "rb");
    std::string bytes(4096, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    const std::size_t at = bytes.find("2024:05:03 00:00:00");
    for (int i = 1; i < kPhotos; ++i) {
        char date[20];
        std::snprintf(date, sizeof date, "2024:05:%02d %02d:%02d:%02d", 1 + i / 3600 % 28, i / 60 % 24, i % 60, i % 60);
        bytes.replace(at, 19, date);
        std::FILE* out = std::fopen((folder + "/" + photoName(i)).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
}

double timeCommand(const std::string& command)
{
    const Clock::time_point start = Clock::now();
    if (std::system(command.c_str()) != 0) {
        return -1;
    }
    return secondsSince(start);
}

void BM_ShootingDatesAgainstExiv2AndExiftool(benchmark::State& state)
{
    const test::TempFolder scratch;
    const std::string folder = scratch / "photos";
    std::filesystem::create_directory(folder);
    makePhotos(folder);
    std::vector<std::string> paths;
    for (int i = 0; i < kPhotos; ++i) {
        paths.push_back(folder + "/" + photoName(i));
    }
    // One process over every file, as ours is; the names are relative to keep the command line short.
    const std::string exiv2 = "cd '" + folder + "' && exiv2 -g Exif.Photo.DateTimeOriginal -Pv IMG_*.jpg >/dev/null";
    const std::string exiftool = "cd '" + folder + "' && exiftool -q -fast2 -DateTimeOriginal IMG_*.jpg >/dev/null";
    timeCommand(exiv2); // warms the page cache

    std::vector<double> ours;
    std::vector<double> theirs;
    int found = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        found = 0;
        for (const std::string& path : paths) {
            ShootingDateError error;
            found += ReadShootingDate(path, error).has_value() ? 1 : 0;
        }
        ours.push_back(secondsSince(start));
        theirs.push_back(timeCommand(exiv2));
        state.SetIterationTime(ours.back());
    }
    if (found != kPhotos || theirs.back() < 0) {
        state.SkipWithError("a date was not read, or the exiv2 command failed");
        return;
    }
    const double exiftoolSeconds = timeCommand(exiftool);
    state.counters["ours_s"] = median(ours);
    state.counters["exiv2_cmd_s"] = median(theirs);
    state.counters["ratio_exiv2"] = median(ours) / median(theirs);
    state.counters["exiftool_s"] = exiftoolSeconds;
    state.counters["ratio_exiftool"] = exiftoolSeconds > 0 ? median(ours) / exiftoolSeconds : -1;

    // The same through the cache, once it holds them: what a second listing of the folder costs.
    ShootingDateCache cache;
    std::vector<FileEntry> targets;
    for (int i = 0; i < kPhotos; ++i) {
        targets.push_back(test::fileRow(photoName(i)));
    }
    ReadTargetDates(folder, targets, true, cache);
    const Clock::time_point start = Clock::now();
    ReadTargetDates(folder, targets, true, cache);
    state.counters["cached_listing_s"] = secondsSince(start);
}
BENCHMARK(BM_ShootingDatesAgainstExiv2AndExiftool)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RebuildWithDateToken(benchmark::State& state)
{
    const auto rows = static_cast<std::size_t>(state.range(0));
    std::vector<FileEntry> targets(rows);
    std::vector<RowDates> dates(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        targets[i] =
            test::fileRow(photoName(static_cast<int>(i % 100'000)), 1024, "2024/05/03 10:00:00", "2024/05/03 10:00:00");
        const DateTime taken = *EncodeDateTime(2024, 5, 3) + static_cast<double>(i) / 86400.0;
        dates[i] = {taken, taken, taken, true};
    }
    // Second argument: 0 a date by "yyyymmdd", 1 by "ggeemmdd_hhnnss" (the era), 2 no token at all.
    ConversionSettings settings;
    settings.cbboxFName = state.range(1) == 2 ? "IMG_" : "<撮影日時>_";
    const NameDates nameDates{&dates, state.range(1) == 0 ? "yyyymmdd" : "ggeemmdd_hhnnss", 0};
    std::vector<NewNameEntry> list;
    for (auto _ : state) {
        MakeNewNameList(targets, settings, ExtraSettings{}, 0, 0, nameDates, list);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_RebuildWithDateToken)
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Args({100'000, 2})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zenkaru

BENCHMARK_MAIN();
