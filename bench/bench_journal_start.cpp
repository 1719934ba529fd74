// Starting erudan-journal, against a bare QMainWindow with a QTableView, each in a fresh copy of
// this program timed from main() to the window shown, as a teacher meets it (fonts, style and
// platform set up for the first time). Goal: the journal takes at most 1.2 times as long as the
// bare window.
//
// The journal starts as its program does: the shared start-up of the windowed programs, the
// window over the configured folder (an empty one in the scratch folder), shown. A third kind,
// "clear button at start", is the same journal with its search box's clear button made before
// the window is shown, as the window once did: the button's icon is looked up through the icon
// theme, and the two journal figures side by side show what that costs.
#include "ColdStart.h"
#include "journal/JournalFolder.h"
#include "journal/frmJournal.h"
#include "support/JournalNoDialogs.h"
#include "support/Scratch.h"
#include "widgets/ProgramStart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A bare window with a table view, empty or with the journal's column headers: without a text
// the bare window never loads a font, which every window with text does.
void showBare(bool headers)
{
    QMainWindow window;
    auto *table = new QTableView;
    QStandardItemModel columns(0, 8);
    if (headers) {
        columns.setHorizontalHeaderLabels({ QStringLiteral("Дата"), QStringLiteral("Ученик"),
            QStringLiteral("Класс"), QStringLiteral("Тест"), QStringLiteral("Оценка"),
            QStringLiteral("Верно"), QStringLiteral("Время"), QStringLiteral("Компьютер") });
        table->setModel(&columns);
    }
    window.setCentralWidget(table);
    window.resize(1000, 700); // the journal's size
    window.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.winId());
}

void showJournal(bool clearButtonAtStart)
{
    startWindowedProgram();
    JournalNoDialogs dialogs;
    frmJournal window(dialogs);
    window.openFolder(Journal::journalFolder());
    if (clearButtonAtStart)
        window.findChild<QLineEdit *>(QStringLiteral("txtSearch"))->setClearButtonEnabled(true);
    window.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.winId());
}

void coldStart(benchmark::State &state, const char *which)
{
    ColdStart::run(state, which);
}
BENCHMARK_CAPTURE(coldStart, Bare, "bare")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coldStart, BareWithHeaders, "bare-headers")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coldStart, Journal, "journal")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coldStart, JournalClearButtonAtStart, "clear-button")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

int coldChild(const char *which, QElapsedTimer &sinceMain)
{
    if (std::strcmp(which, "journal") == 0)
        showJournal(false);
    else if (std::strcmp(which, "clear-button") == 0)
        showJournal(true);
    else
        showBare(std::strcmp(which, "bare-headers") == 0);
    std::printf("%.3f\n", sinceMain.nsecsElapsed() / 1e6);
    return 0;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    const char childFlag[] = "--cold-child=";
    const bool child = argc == 2 && std::strncmp(argv[1], childFlag, sizeof childFlag - 1) == 0;
    // The children read the settings of the parent's scratch folder.
    if (!child)
        Scratch::prepareBenchmark();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("erudan"));
    if (child)
        return coldChild(argv[1] + sizeof childFlag - 1, sinceMain);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Alternating rounds, the median of each kind: on a busy machine the figures least disturbed
    // by other work, side by side.
    std::map<std::string, std::vector<double>> times;
    for (int round = 0; round < 21; ++round) {
        for (const char *which : { "bare", "bare-headers", "journal", "clear-button" })
            times[which].push_back(ColdStart::childMs(which));
    }
    const double bare = median(times["bare"]);
    const double headers = median(times["bare-headers"]);
    const double journal = median(times["journal"]);
    const double clearButton = median(times["clear-button"]);
    std::printf("cold, median of 21 alternating rounds: erudan-journal %.3f ms, with the clear "
                "button made at start %.3f ms; bare window with a table view %.3f ms (ratios "
                "%.2f and %.2f, goal <= 1.20), with the column headers %.3f ms (ratios %.2f and "
                "%.2f)\n",
        journal, clearButton, bare, journal / bare, clearButton / bare, headers, journal / headers,
        clearButton / headers);
    benchmark::Shutdown();
    return 0;
}
