// The main window against the core under it, on 100,000 rows: a keystroke in cbboxFName until the
// new-name list holds the new names, listing a folder into lstvOld, and a rename run. Each window
// figure is taken in the same process and on the same files as the core figure it is compared
// with, and the ratio is reported as a counter. Run in Release: build/bench/ui/bench_window
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "engine/NewNameBuilder.h"
#include "platform/FolderListing.h"
#include "run/ConversionRun.h"
#include "run/RunJournal.h"
#include "storage/FormatFile.h"
#include "storage/OptionFile.h"
#include "support/CommandRunner.h"
#include "support/BenchTiming.h"
#include "support/TempFolder.h"
#include "ui/Appearance.h"
#include "ui/ConversionRunner.h"
#include "ui/FileEntryModel.h"
#include "ui/MainWindowFixture.h"
#include "ui/NewNameModel.h"
#include "ui/PrintingUserDialogs.h"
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

// One folder of 100,000 small files for the whole program, named `prefix` and six digits.
const std::string& folderOfFiles()
{
    static const test::TempFolder scratch;
    static const std::string folder = [] {
        const std::string path = scratch / "files";
        std::filesystem::create_directory(path);
        char name[32];
        for (int i = 0; i < kRows; ++i) {
            std::snprintf(name, sizeof name, "/f%06d.txt", i);
            std::FILE* file = std::fopen((path + name).c_str(), "w");
            std::fclose(file);
        }
        return path;
    }();
    return folder;
}

void BM_KeystrokeInFrontText(benchmark::State& state)
{
    const test::TempFolder empty;
    Window window(empty.path());
    std::vector<FileEntry> rows;
    rows.reserve(kRows);
    char name[32];
    for (int i = 0; i < kRows; ++i) {
        std::snprintf(name, sizeof name, "IMG_%05d.JPG", i);
        rows.push_back({name, "120 KB", "JPG", "2009/05/01 10:00:00", "2009/05/01 10:00:01"});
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
BENCHMARK(BM_KeystrokeInFrontText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_ListFolderIntoSourceList(benchmark::State& state)
{
    const std::string& folder = folderOfFiles();
    Window window(folder);
    std::vector<double> windowTimes;
    std::vector<double> coreTimes;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        std::vector<FileEntry> rows;
        ListOldFolder(folder, "*", false, rows);
        coreTimes.push_back(secondsSince(start));
        benchmark::DoNotOptimize(rows.data());

        start = Clock::now();
        // The button 再表示 lists the folder again.
        window->form()->btnExt->click();
        // Until the list has laid out its rows and painted them.
        QApplication::processEvents();
        windowTimes.push_back(secondsSince(start));
        if (window->oldRows().size() != kRows) {
            state.SkipWithError("the source list does not hold the folder");
        }
    }
    reportRatio(state, windowTimes, coreTimes);
}
BENCHMARK(BM_ListFolderIntoSourceList)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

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
