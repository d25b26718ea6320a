// The main window against the core under it, on 100,000 rows: a keystroke until the new-name list
// is painted, listing a folder into lstvOld, and a rename run. Each window
// figure is taken in the same process and on the same files as the core figure it is compared
// with, and the ratio is reported as a counter. Run in Release: build/bench/ui/bench_window
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "engine/NewNameBuilder.h"
#include "engine/SourceList.h"
#include "platform/FolderListing.h"
#include "run/ConversionRun.h"
#include "run/RunJournal.h"
#include "storage/FormatFile.h"
#include "storage/OptionFile.h"
#include "support/CommandRunner.h"
#include "support/BenchTiming.h"
#include "support/TempFolder.h"
#include "support/Rows.h"
#include "ui/Appearance.h"
#include "ui/ConversionRunner.h"
#include "ui/FileEntryModel.h"
#include "ui/ListView.h"
#include "ui/MainWindowFixture.h"
#include "ui/NewNameModel.h"
#include "ui/PrintingUserDialogs.h"
#include "ui/RadioGroup.h"
#include "ui/ShootingDateReader.h"
#include "ui/TfrmLog.h"
#include "ui/TfrmMain.h"
#include "ui/UiText.h"
#include "ui/UnitHead.h"
#include "ui_TfrmMain.h"

namespace zenkaru {
namespace {

constexpr int kRows = 100'000;
using Clock = test::BenchClock;
using test::median;
using test::secondsSince;

void reportRatio(benchmark::State& state, const std::vector<double>& window, const std::vector<double>& core)
{
    state.counters["window_s"] = median(window);
    state.counters["core_s"] = median(core);
    state.counters["ratio"] = median(window) / median(core);
}

// The main window over a program folder of its own, showing `folder`, asking nothing.
class Window
{
public:
    explicit Window(const std::string& folder)
    {
        OptionSettings options;
        ReadWriteOptionFile(m_program / "Zenkaru.opt", 1, options);
        ConversionSettings settings;
        settings.editKeta = std::string("6");
        ReadWriteFormatFile(m_program / "Zenkaru.fmt", 1, settings);
        m_window = std::make_unique<TfrmMain>(m_head, m_dialogs,
                                              AppLocations{toQString(m_program.path() + "/"), toQString(folder)});
        m_log = new TfrmLog(m_head, m_dialogs, m_window.get());
        m_window->setLogWindow(m_log);
        m_window->show();
        QApplication::processEvents();
    }

    TfrmMain& operator*() const { return *m_window; }
    TfrmMain* operator->() const { return m_window.get(); }

private:
    // The window records its runs: in a history folder of the benchmark's own.
    test::StateFolder m_state;
    test::TempFolder m_program;
    UnitHead m_head;
    test::PrintingUserDialogs m_dialogs;
    std::unique_ptr<TfrmMain> m_window;
    TfrmLog* m_log = nullptr;
};

// One folder of `count` empty files for the whole program, named "f" and seven digits.
const std::string& folderOfFiles(int count = kRows)
{
    static const test::TempFolder scratch;
    static std::map<int, std::string> folders;
    auto found = folders.find(count);
    if (found != folders.end()) {
        return found->second;
    }
    const std::string path = scratch / ("files" + std::to_string(count));
    std::filesystem::create_directory(path);
    char name[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "/f%07d.txt", i);
        std::FILE* file = std::fopen((path + name).c_str(), "w");
        std::fclose(file);
    }
    return folders.emplace(count, path).first->second;
}

// The processor time of the whole process so far, every thread, in seconds.
double processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The process's peak resident set so far, in megabytes.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The old benchmark: a keystroke until the new-name model holds the new names. Its destination
// folder is empty and it never lets the views paint, so it shows the core's rebuild and the
// model, not what the user waits for (see BM_KeystrokeUntilPainted).
void BM_KeystrokeUntilModelHoldsNames_EmptyDestination_NoPaint(benchmark::State& state)
{
    const test::TempFolder empty;
    Window window(empty.path());
    std::vector<FileEntry> rows;
    rows.reserve(kRows);
    char name[32];
    for (int i = 0; i < kRows; ++i) {
        std::snprintf(name, sizeof name, "IMG_%05d.JPG", i);
        rows.push_back(test::fileRow(name, 120 * 1024, "2009/05/01 10:00:00", "2009/05/01 10:00:01"));
    }
    // Second case: a date token in the back text, the rows' dates read by the first keystroke and
    // kept for the next ones.
    if (state.range(0) == 1) {
        window->form()->cbboxBName->setEditText(QStringLiteral("_<撮影日時>"));
    }
    window->objRows().setRows(std::move(rows));
    QComboBox* box = window->form()->cbboxFName;
    test::focusOn(box);
    // The first keystroke makes the list of the rows put in above.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    // The dates are read in the background: the timing begins once they are in, and the names
    // made with them again.
    if (state.range(0) == 1) {
        const ShootingDateReader* reader = window->findChild<ShootingDateReader*>();
        while (reader != nullptr && reader->reading()) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    }
    bool typed = false;
    for (auto _ : state) {
        // Typing a letter and taking it back again: each is one keystroke and one new list.
        QTest::keyClick(QApplication::focusWidget(), typed ? Qt::Key_Backspace : Qt::Key_A);
        typed = !typed;
        benchmark::DoNotOptimize(window->newRows().rows().front().Name.data());
    }
    if (window->newRows().rows().front().Name.substr(0, 1) != (typed ? "a" : "0")) {
        state.SkipWithError("the new names did not follow the keystrokes");
    }
    state.SetLabel(state.range(0) == 1 ? "per keystroke, 100,000 target rows, <撮影日時> in the back text"
                                       : "per keystroke, 100,000 target rows");
}
BENCHMARK(BM_KeystrokeUntilModelHoldsNames_EmptyDestination_NoPaint)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

enum KeystrokeCase { kPlain, kRegex, kTakenToken };

// A keystroke as the user feels it: the folder of `rows` files is listed, every file is put into
// the target list, and the destination is the same folder, so that every new name is checked
// against its entries. Timed from the key event on the focused box until the events it caused are
// done and the new-name list's visible rows are painted.
//   plain: a letter typed into 新ファイル名 / 前 and taken back (ファイル名の変換);
//   regex: the same in 置換前の文字, a regular expression (文字の置換 with the option on), so that
//          every keystroke is a new expression matched against every name;
//   taken: as plain, with <撮影日時> in 新ファイル名 / 後 (the dates read once, before the timing).
void BM_KeystrokeUntilPainted(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const auto which = static_cast<KeystrokeCase>(state.range(1));
    const std::string& folder = folderOfFiles(rows);
    Window window(folder);
    Ui::TfrmMain& ui = *window->form();
    ui.AddListAll->trigger();
    QComboBox* box = ui.cbboxFName;
    if (which == kRegex) {
        ui.rdgpMode->setItemIndex(3);
        ui.ckboxRegex->setChecked(true);
        ui.cbboxNewStr->setEditText(QStringLiteral("g$1"));
        box = ui.cbboxOldStr;
        box->setEditText(QStringLiteral("^f(\\d+)"));
    } else if (which == kTakenToken) {
        ui.cbboxBName->setEditText(QStringLiteral("_<撮影日時>"));
    }
    test::focusOn(box);
    // The focus came by the tab key and selected the text: the letters go after it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QApplication::processEvents();
    QWidget* viewport = ui.lstvNew->viewport();
    const auto keystroke = [&](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents();
        benchmark::DoNotOptimize(viewport->grab());
    };
    // The first keystrokes start the dates' read and fill the lists' buffers; the timing begins
    // once the dates are in, as a person types after the bar has run.
    keystroke(Qt::Key_A);
    keystroke(Qt::Key_Backspace);
    if (which == kTakenToken) {
        const ShootingDateReader* reader = window->findChild<ShootingDateReader*>();
        while (reader != nullptr && reader->reading()) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        keystroke(Qt::Key_A);
        keystroke(Qt::Key_Backspace);
    }
    if (window->objRows().size() != rows || window->newRows().size() != rows) {
        state.SkipWithError("the lists do not hold the folder");
        return;
    }
    std::vector<double> times;
    // The letter typed and the letter taken back, apart: with the regular expression, rows without
    // the letter typed are not matched, and every row is matched again when it is taken back.
    std::vector<double> typedTimes;
    std::vector<double> backTimes;
    // The processor time of each keystroke over all threads, which other programs on the machine
    // change far less than the time on the clock.
    std::vector<double> typedProcessorTimes;
    std::vector<double> backProcessorTimes;
    bool typed = false;
    for (auto _ : state) {
        const double processorStart = processSeconds();
        const Clock::time_point start = Clock::now();
        // Typing a letter and taking it back again: each is one keystroke and one new list.
        keystroke(typed ? Qt::Key_Backspace : Qt::Key_A);
        const double seconds = secondsSince(start);
        (typed ? backProcessorTimes : typedProcessorTimes).push_back(processSeconds() - processorStart);
        state.SetIterationTime(seconds);
        times.push_back(seconds);
        (typed ? backTimes : typedTimes).push_back(seconds);
        typed = !typed;
    }
    const std::string& first = window->newRows().rows().front().Name;
    const bool followed = which == kRegex ? first == (typed ? "f0000000.txt" : "g0000000.txt")
                                          : first.substr(0, 1) == (typed ? "a" : "0");
    if (!followed) {
        state.SkipWithError(("the new names did not follow the keystrokes: " + first).c_str());
    }
    state.counters["median_ms"] = median(times) * 1000.0;
    state.counters["min_ms"] = times.empty() ? 0.0 : *std::min_element(times.begin(), times.end()) * 1000.0;
    state.counters["typed_median_ms"] = median(typedTimes) * 1000.0;
    state.counters["back_median_ms"] = median(backTimes) * 1000.0;
    state.counters["back_min_ms"] =
        backTimes.empty() ? 0.0 : *std::min_element(backTimes.begin(), backTimes.end()) * 1000.0;
    state.counters["typed_cpu_median_ms"] = median(typedProcessorTimes) * 1000.0;
    state.counters["back_cpu_median_ms"] = median(backProcessorTimes) * 1000.0;
    state.counters["peak_MB"] = peakMegabytes();
    static const char* const kLabels[] = {"plain text", "regular expression in 置換前の文字",
                                          "<撮影日時> in the back text"};
    state.SetLabel(kLabels[which]);
}
BENCHMARK(BM_KeystrokeUntilPainted)
    ->ArgNames({"rows", "case"})
    ->Args({kRows, kPlain})
    ->Args({kRows, kRegex})
    ->Args({kRows, kTakenToken})
    ->Args({1'000'000, kPlain})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->UseManualTime();

// Listing a folder of `rows` files into lstvOld with the button 再表示, until the list is painted,
// against the core's listing of the same folder (ListOldFolder; its sort by name as the command
// line's list sorts is reported as sort_s). start_peak_MB and relist_peak_MB are the process's peak
// resident set after the window's first listing and its first listing again: run one size alone
// (--benchmark_filter) to read them for that size.
void BM_ListFolderIntoSourceList(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string& folder = folderOfFiles(count);
    // The window lists the folder as it starts: the peak so far is the window's own.
    Window window(folder);
    state.counters["start_peak_MB"] = peakMegabytes();
    std::vector<double> windowTimes;
    std::vector<double> coreTimes;
    std::vector<double> sortTimes;
    bool first = true;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        // The button 再表示 lists the folder again.
        window->form()->btnExt->click();
        // Until the list has laid out its rows and painted them.
        QApplication::processEvents();
        benchmark::DoNotOptimize(window->form()->lstvOld->viewport()->grab());
        windowTimes.push_back(secondsSince(start));
        if (window->oldRows().size() != count) {
            state.SkipWithError("the source list does not hold the folder");
        }
        if (first) {
            // Before the core's listing below adds its own rows to the process.
            state.counters["relist_peak_MB"] = peakMegabytes();
            first = false;
        }

        start = Clock::now();
        std::vector<FileEntry> rows;
        ListOldFolder(folder, "*", false, rows);
        coreTimes.push_back(secondsSince(start));
        start = Clock::now();
        SortByName(rows);
        sortTimes.push_back(secondsSince(start));
        benchmark::DoNotOptimize(rows.data());
    }
    reportRatio(state, windowTimes, coreTimes);
    state.counters["sort_s"] = median(sortTimes);
}
BENCHMARK(BM_ListFolderIntoSourceList)
    ->Arg(kRows)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_RenameRun(benchmark::State& state)
{
    const std::string& folder = folderOfFiles();
    Window window(folder);
    Ui::TfrmMain& ui = *window->form();
    std::vector<double> windowTimes;
    std::vector<double> commandTimes;
    std::vector<double> coreTimes;
    // Each step renames every file to the other prefix, so that every step finds the same folder:
    // the window's run (the progress bar, the log window), the whole command "変換処理" (with the
    // histories and the listing of the folder that follows the run), and the core's run alone.
    char prefix = 'n';
    const auto prepareWindow = [&] {
        ui.btnExt->click();
        ui.cbboxFName->setEditText(QString(QLatin1Char(prefix)));
        ui.AddListAll->trigger();
    };
    // The window's run: from the start of its job until the log window has its rows.
    Clock::time_point runStart;
    double runSeconds = 0;
    QObject::connect(&window->runner(), &ConversionRunner::started, [&] { runStart = Clock::now(); });
    QObject::connect(&window->runner(), &ConversionRunner::finished, [&] { runSeconds = secondsSince(runStart); });
    for (auto _ : state) {
        state.PauseTiming();
        prepareWindow();
        Clock::time_point start = Clock::now();
        ui.Rename->trigger();
        commandTimes.push_back(secondsSince(start));
        windowTimes.push_back(runSeconds);
        prefix = prefix == 'n' ? 'f' : 'n';

        ConversionRequest request;
        ListOldFolder(folder, "*", false, request.targets);
        ConversionSettings settings = window->settingsFromControls();
        settings.cbboxFName = std::string(1, prefix);
        request.newNames = MakeNewNameList(request.targets, settings, 0.0, 0.0);
        request.sourceFolder = folder;
        request.destinationFolder = folder;
        request.operation = opRename;
        // The core records its run too, as the window does.
        const test::TempFolder journalFolder;
        RunJournal journal;
        start = Clock::now();
        const ConversionResult result =
            journal.create(journalFolder / "run.log") ? ConversionResult{} : ExecuteConversion(request, journal);
        coreTimes.push_back(secondsSince(start));
        prefix = prefix == 'n' ? 'f' : 'n';
        if (result.failures != 0 || result.rows != kRows || window->oldRows().size() != kRows) {
            state.SkipWithError("a row failed");
        }
        state.ResumeTiming();
    }
    reportRatio(state, windowTimes, coreTimes);
    state.counters["command_s"] = median(commandTimes);
    state.counters["command_ratio"] = median(commandTimes) / median(coreTimes);
}
BENCHMARK(BM_RenameRun)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
} // namespace zenkaru

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    zenkaru::ApplyApplicationLook(application);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
