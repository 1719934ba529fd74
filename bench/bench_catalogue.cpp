// Opening a catalogue of 1,000 tests (LoadSpisok, which checks every record against its test
// file) against opening those 1,000 files and reading their first field directly.
// Goal: the catalogue takes at most 1.5 times as long.
#include "catalogue/CatalogueModel.h"
#include "catalogue/ListFile.h"
#include "core/GlobalModul.h"
#include "core/RecordFile.h"
#include "support/Fixtures.h"
#include "support/Scratch.h"
#include "support/SilentDialogs.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Sets how many test files are written, how many entries the load must yield and the count in the
// printed summary, so these cannot drift apart.
constexpr int Records = 1000;

// Holds only the paths, in record order; the files themselves belong to the temporary directory.
struct Catalogue
{
    QStringList paths;
};

// Test files as the editor writes them (a title, a header, two questions), and the list.
Catalogue makeCatalogue(const QTemporaryDir &testsDir)
{
    Catalogue c;
    QList<Fixtures::ListRecord> records;
    Fixtures::Question question;
    question.text = QStringLiteral("Сколько будет два плюс два?");
    question.answers = QStringList { QStringLiteral("4"), QStringLiteral("5") };
    question.rightAnswer = 1;
    question.questionFont = question.questionFontSize = question.questionColor = 1;
    question.answerFont = question.answerFontSize = question.answerColor = 1;
    question.pictureHeight = question.pictureWidth = question.kind = 1;
    Fixtures::Test test;
    test.timeLimit = 30;
    // The same question goes in twice, since only the file's shape matters here.
    test.questions = { question, question };
    for (int i = 0; i < Records; ++i) {
        test.title = QStringLiteral("Тест номер %1").arg(i + 1);
        const QString path = Fixtures::writeFile(
            testsDir, QStringLiteral("test%1.tst").arg(i + 1), Fixtures::testFile(test));
        c.paths.append(path);
        // i % 3 spreads the records over the three subjects below: i = 0 gives 0, i = 4 gives 1
        // and i = 999 gives 0.
        records.append({ test.title, path, i % 3 });
    }
    const QStringList subjects { QStringLiteral("Математика"), QStringLiteral("Физика"),
        QStringLiteral("История") };
    if (!Fixtures::writeList(Fixtures::listFile(subjects, records)))
        qFatal("cannot write the list file");
    return c;
}

// Benchmark functions receive only a State, so the paths reach them through this pointer. main
// sets it before running them, and the object it points to lives until main returns.
Catalogue *g_catalogue = nullptr;

void BM_LoadSpisok(benchmark::State &state)
{
    for (auto _ : state) {
        // Built afresh inside the timed loop, so no iteration finds a model already filled;
        // setting up and destroying these objects is part of the measured time.
        GlobalModul run;
        SilentDialogs dialogs;
        CatalogueModel model;
        ListFile list(model, run, dialogs);
        const bool ok = list.LoadSpisok();
        // A short list or a dialog message would mean that different work was timed, so the figure
        // is rejected.
        if (!ok || model.testCount() != Records || dialogs.messages != 0)
            state.SkipWithError("the catalogue did not load as made");
        benchmark::DoNotOptimize(model.TestNames.data());
    }
}

void BM_FirstFieldsDirect(benchmark::State &state)
{
    for (auto _ : state) {
        QStringList titles;
        // Room is reserved up front so that regrowing the list does not add to the direct
        // reading's time.
        titles.reserve(Records);
        for (const QString &path : g_catalogue->paths) {
            RecordReader reader;
            QString title;
            if (reader.open(path) != RecordStatus::Ok || reader.readText(title) != RecordStatus::Ok)
                state.SkipWithError("a test file did not read");
            titles.append(title);
        }
        benchmark::DoNotOptimize(titles.data());
    }
}

BENCHMARK(BM_LoadSpisok)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFieldsDirect)->Unit(benchmark::kMillisecond);

void loadOnce()
{
    GlobalModul run;
    SilentDialogs dialogs;
    CatalogueModel model;
    ListFile list(model, run, dialogs);
    (void)list.LoadSpisok();
}

void readDirectly(const QStringList &paths)
{
    for (const QString &path : paths) {
        RecordReader reader;
        QString title;
        if (reader.open(path) == RecordStatus::Ok)
            (void)reader.readText(title);
    }
}

// The time includes destroying whatever work creates locally, for both ways alike.
double msOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Takes a copy, so sorting leaves the caller's rounds in order. The vector must not be empty; with
// 41 values it picks index 20, which has 20 on either side.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    Scratch::pointHomeAtScratch();
    QCoreApplication app(argc, argv);
    // Removes the test files when main ends, so it has to outlive both the benchmarks and the
    // rounds below.
    const QTemporaryDir tests;
    Catalogue catalogue = makeCatalogue(tests);
    g_catalogue = &catalogue;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // Both ways in one run, alternating round by round, for the ratio.
    std::vector<double> load;
    std::vector<double> direct;
    // An odd count makes the median one measured round, and alternating lets a slow spell of the
    // machine fall on both ways.
    for (int round = 0; round < 41; ++round) {
        load.push_back(msOf(loadOnce));
        direct.push_back(msOf([&] { readDirectly(catalogue.paths); }));
    }
    const double loadMs = median(load);
    const double directMs = median(direct);
    // 30 ms against 20 ms would print 1.50, just within the goal. The ratio is only printed; the
    // exit code does not depend on it.
    std::printf("catalogue of %d records: LoadSpisok %.2f ms, first fields directly %.2f ms, "
                "ratio %.2f (goal <= 1.50)\n",
        Records, loadMs, directMs, loadMs / directMs);
    benchmark::Shutdown();
    return 0;
}
