// Constructing and showing the main window, against a bare QMainWindow with a QMdiArea.
// Goal: frmGlobal takes at most 1.2 times as long as the bare window.
//
// Two measures: "warm" builds and shows the window over and over in one process; "cold" starts
// a fresh copy of this program for every iteration and times it from main() to the shown
// window, as a user meets it (fonts, style and platform set up for the first time). A third
// window, the bare one with a one-item menu bar, shows what any menu bar costs by itself: the
// bare window draws no text, so it never loads a font.
#include "app/Startup.h"
#include "app/frmGlobal.h"
#include "core/GlobalModul.h"
#include "support/SilentDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

QString selfPath;

void showBare()
{
    QMainWindow window;
    window.setCentralWidget(new QMdiArea);
    window.showMaximized();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.winId());
}

void showBareWithMenuBar()
{
    QMainWindow window;
    window.setCentralWidget(new QMdiArea);
    window.menuBar()->addAction(QStringLiteral("&Файл"));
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

void BM_WarmMenuBar(benchmark::State &state)
{
    for (auto _ : state)
        showBareWithMenuBar();
}
BENCHMARK(BM_WarmMenuBar)->Unit(benchmark::kMillisecond);

void BM_WarmFrame(benchmark::State &state)
{
    for (auto _ : state)
        showFrame();
}
BENCHMARK(BM_WarmFrame)->Unit(benchmark::kMillisecond);

// One fresh process per iteration; its own report of main() to shown window is the time.
void coldStart(benchmark::State &state, const char *which)
{
    for (auto _ : state) {
        QProcess child;
        child.start(selfPath, { QStringLiteral("--cold-child=") + QLatin1String(which) });
        if (!child.waitForFinished(30000) || child.exitCode() != 0) {
            state.SkipWithError("the child did not finish");
            break;
        }
        state.SetIterationTime(child.readAllStandardOutput().trimmed().toDouble() / 1000.0);
    }
}
BENCHMARK_CAPTURE(coldStart, Bare, "bare")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coldStart, MenuBar, "menubar")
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

void printRatios(const char *what, double frame, double bare, double menuBar)
{
    if (bare <= 0 || frame <= 0 || menuBar <= 0)
        return;
    std::printf("%s: frmGlobal %.3f ms, bare window %.3f ms, ratio %.2f (goal <= 1.20); "
                "bare window with a menu bar %.3f ms, ratio %.2f\n",
        what, frame, bare, frame / bare, menuBar, frame / menuBar);
}

int coldChild(const char *which, QElapsedTimer &sinceMain)
{
    if (std::strcmp(which, "frame") == 0) {
        installFontSubstitutions();
        showFrame();
    } else if (std::strcmp(which, "menubar") == 0) {
        showBareWithMenuBar();
    } else {
        showBare();
    }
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
    QApplication app(argc, argv);
    const char childFlag[] = "--cold-child=";
    if (argc == 2 && std::strncmp(argv[1], childFlag, sizeof childFlag - 1) == 0)
        return coldChild(argv[1] + sizeof childFlag - 1, sinceMain);

    selfPath = QCoreApplication::applicationFilePath();
    installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::map<std::string, double> &t = reporter.times;
    printRatios("warm", t["BM_WarmFrame"], t["BM_WarmBare"], t["BM_WarmMenuBar"]);
    printRatios("cold", t["coldStart/Frame/iterations:20/manual_time"],
        t["coldStart/Bare/iterations:20/manual_time"],
        t["coldStart/MenuBar/iterations:20/manual_time"]);
    benchmark::Shutdown();
    return 0;
}
