#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QString>

#include <benchmark/benchmark.h>

// Cold starts: a fresh copy of the benchmark program, started with --cold-child=<kind>, shows one
// kind of window and prints the milliseconds from its main() to the window shown.
namespace ColdStart {

// The time a fresh copy reports for one kind of window; negative when it did not finish.
inline double childMs(const char *which)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--cold-child=") + QLatin1String(which) });
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble();
}

// One fresh copy per iteration; its own report is the iteration's time.
inline void run(benchmark::State &state, const char *which)
{
    for (auto _ : state) {
        const double ms = childMs(which);
        if (ms < 0) {
            state.SkipWithError("the child did not finish");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}

} // namespace ColdStart
