// Prints what one whole run costs the engine (50 questions, shuffle and scoring, a view that
// does nothing) and what showing the result window costs: creating it and painting its grade.
#include "core/RandomSource.h"
#include "core/RunState.h"
#include "result/frmResult.h"
#include "runner/TestFile.h"
#include "runner/TestRun.h"
#include "support/NullRunView.h"
#include "support/Scratch.h"
#include "support/SilentDialogs.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

namespace {

// State, test and view are built once, so only Start and the calls of Next are timed. No test file
// is read: the parameters are filled in by hand.
void wholeRunOf50Questions(benchmark::State &bench)
{
    RunState state;
    TestFile test;
    for (int r = 1; r <= TestFile::MaxRows; ++r)
        test.QuestionParams[size_t(r)][TestFile::LastAnswerIndex] = 4;
    state[RunState::QuestionCount] = GeneralValue::number(TestFile::MaxRows);
    // Asking as many questions as there are rows makes one Next per row carry the run to its end.
    state[RunState::AskCount] = GeneralValue::number(TestFile::MaxRows);
    state[RunState::TimeLimit] = GeneralValue::number(30);
    RandomSource random;
    NullRunView view(state);
    TestRun run(state, test, view, random);
    for (auto _ : bench) {
        run.Start();
        for (int q = 0; q < TestFile::MaxRows; ++q)
            run.Next();
        // Using the score keeps the compiler from treating the run's result as unneeded.
        benchmark::DoNotOptimize(state[RunState::RightCount].toDouble());
    }
}
BENCHMARK(wholeRunOf50Questions);

// The score is put straight into the state, 7 right of 10, so no run is played. The window is
// painted into a pixmap, never shown on screen.
void resultWindowCreatedAndPainted(benchmark::State &bench)
{
    RunState state;
    state[RunState::RightCount] = GeneralValue::number(7);
    state[RunState::AskCount] = GeneralValue::number(10);
    state[RunState::PasswordOn] = GeneralValue::number(1);
    SilentDialogs dialogs;
    for (auto _ : bench) {
        frmResult window(state, dialogs);
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(resultWindowCreatedAndPainted)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    Scratch::prepareBenchmark();
    // Qt needs the application object before any widget, and frmResult is created inside the
    // benchmarks.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
