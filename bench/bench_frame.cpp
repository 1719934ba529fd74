// Constructing and showing the main window, against a bare QMainWindow with a QMdiArea and the
// same menus on its bar (the frame's two menus and their items).
// Goal: frmGlobal takes at most 1.2 times as long as the bare window with the menus.
//
// Two measures: "warm" builds and shows the window over and over in one process; "cold" starts
// a fresh copy of this program for every iteration and times it from main() to the shown
// window, as a user meets it (fonts, style and platform set up for the first time). The cold
// frame starts as the program does: the toolkit's texts, the single-copy lock (in a runtime
// folder on the disk of the scratch folder, as without $XDG_RUNTIME_DIR or on Windows), the
// socket beside it, the fonts and the window icon. A third window, the bare one without menus,
// shows what the menus cost by themselves: without them the bare window never loads a font.
#include "ColdStart.h"
#include "app/Startup.h"
#include "app/frmGlobal.h"
#include "core/GlobalModul.h"
#include "platform/Platform.h"
#include "platform/RunningCopy.h"
#include "support/Scratch.h"
#include "support/SilentDialogs.h"
#include "widgets/AppIcon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

void showBare()
{
    QMainWindow window;
    window.setCentralWidget(new QMdiArea);
    window.showMaximized();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.winId());
}

// The frame's menus, as it makes them, on a bare window's bar.
void addFrameMenus(QMainWindow &window)
{
    window.menuBar()->setNativeMenuBar(false);
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&Файл"));
    file->addAction(QStringLiteral("&Открыть тест..."));
    file->addAction(QStringLiteral("Открыть &список тестов..."));
    file->addSeparator();
    file->addAction(QStringLiteral("&Выход из программы"));
    window.menuBar()
        ->addMenu(QStringLiteral("&Справка"))
        ->addAction(QStringLiteral("&О программе"));
}

void showBareWithMenus()
{
    QMainWindow window;
    window.setCentralWidget(new QMdiArea);
    addFrameMenus(window);
    window.showMaximized();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.winId());
}

void showFrame()
{
    static GlobalModul run;
    static SilentDialogs dialogs;
    frmGlobal frame(run, dialogs);
    frame.showAtStartUp();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(frame.winId());
}

void BM_WarmBare(benchmark::State &state)
{
    for (auto _ : state)
        showBare();
}
BENCHMARK(BM_WarmBare)->Unit(benchmark::kMillisecond);

void BM_WarmMenus(benchmark::State &state)
{
    for (auto _ : state)
        showBareWithMenus();
}
BENCHMARK(BM_WarmMenus)->Unit(benchmark::kMillisecond);

void BM_WarmFrame(benchmark::State &state)
{
    for (auto _ : state)
        showFrame();
}
BENCHMARK(BM_WarmFrame)->Unit(benchmark::kMillisecond);

void coldStart(benchmark::State &state, const char *which)
{
    ColdStart::run(state, which);
}
BENCHMARK_CAPTURE(coldStart, Bare, "bare")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coldStart, Menus, "menus")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coldStart, Frame, "frame")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// Prints the usual table, then keeps the times for the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

void printRatios(const char *what, double frame, double menus, double bare)
{
    if (bare <= 0 || frame <= 0 || menus <= 0)
        return;
    std::printf("%s: frmGlobal %.3f ms, bare window with the same menus %.3f ms, ratio %.2f "
                "(goal <= 1.20); bare window without menus %.3f ms\n",
        what, frame, menus, frame / menus, bare);
}

// The start as the program makes it, up to the frame shown.
void startAsTheProgram()
{
    installToolkitTranslation();
    static Platform::SingleInstance instance;
    if (!instance.acquire() || !instance.checked())
        std::fputs("the single-copy lock was not taken\n", stderr);
    static RunningCopy running;
    (void)running.listen(RunningCopy::socketName(instance.lockPath()));
    installFontSubstitutions();
    QApplication::setWindowIcon(appIcon());
    showFrame();
}

int coldChild(const char *which, QElapsedTimer &sinceMain)
{
    if (std::strcmp(which, "frame") == 0)
        startAsTheProgram();
    else if (std::strcmp(which, "menus") == 0)
        showBareWithMenus();
    else
        showBare();
    std::printf("%.3f\n", sinceMain.nsecsElapsed() / 1e6);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    const char childFlag[] = "--cold-child=";
    const bool child = argc == 2 && std::strncmp(argv[1], childFlag, sizeof childFlag - 1) == 0;
    // The children take the lock in the parent's scratch folder.
    if (!child)
        Scratch::pointHomeAtScratch();
    QApplication app(argc, argv);
    if (child)
        return coldChild(argv[1] + sizeof childFlag - 1, sinceMain);

    installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::map<std::string, double> &t = reporter.times;
    printRatios("warm", t["BM_WarmFrame"], t["BM_WarmMenus"], t["BM_WarmBare"]);
    printRatios("cold", t["coldStart/Frame/iterations:20/manual_time"],
        t["coldStart/Menus/iterations:20/manual_time"],
        t["coldStart/Bare/iterations:20/manual_time"]);
    // The same in alternating rounds, the median of each kind: on a busy machine the figure
    // least disturbed by other work.
    std::vector<double> frame;
    std::vector<double> menus;
    for (int round = 0; round < 21; ++round) {
        menus.push_back(ColdStart::childMs("menus"));
        frame.push_back(ColdStart::childMs("frame"));
    }
    std::sort(frame.begin(), frame.end());
    std::sort(menus.begin(), menus.end());
    const double frameMs = frame[frame.size() / 2];
    const double menusMs = menus[menus.size() / 2];
    std::printf("cold, median of 21 alternating rounds: frmGlobal %.3f ms, bare window with the "
                "same menus %.3f ms, ratio %.2f (goal <= 1.20)\n",
        frameMs, menusMs, frameMs / menusMs);
    benchmark::Shutdown();
    return 0;
}
