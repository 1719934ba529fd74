// erudan-check over 1,000 test files of 50 questions, ten of them with a picture each, against
// the program reading the same files with their pictures: each test loaded as a test window
// loads it, each picture looked up and read as showing its question does. The checker's run
// should cost at most 1.5 times that. Also printed: the loader with the picture lookup but
// without reading the pictures, and the loader alone.
#include "FastestRound.h"
#include "checker/Report.h"
#include "core/RunState.h"
#include "platform/InstalledFonts.h"
#include "runner/PictureFile.h"
#include "runner/TestFile.h"
#include "runner/TestFileCheck.h"
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr int Files = 1000;
constexpr int PictureEvery = 5; // questions 5, 10, ... 50 have a picture

// A test as the editor writes it: 50 questions of five answers, one field per line.
QByteArray fiftyQuestions(int file)
{
    return Fixtures::testFile(Fixtures::fiftyQuestions(
        QStringLiteral("Проверочная работа по истории, вариант %1").arg(file),
        QStringLiteral("t%1_%2.png").arg(file), QSizeF(2000, 1500)));
}

struct Fixture
{
    QTemporaryDir dir;
    QStringList paths;
    qint64 bytes = 0;
    Fixture()
    {
        const QByteArray picture
            = Fixtures::readAll(QStringLiteral(ERUDAN_SOURCE_DIR "/examples/geometry_circle.png"));
        for (int file = 1; file <= Files; ++file) {
            const QByteArray test = fiftyQuestions(file);
            paths << Fixtures::writeFile(dir, QStringLiteral("t%1.tst").arg(file), test);
            bytes += test.size();
            for (int r = PictureEvery; r <= TestFile::MaxRows; r += PictureEvery)
                Fixtures::writeFile(dir, QStringLiteral("t%1_%2.png").arg(file).arg(r), picture);
        }
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

enum class Pictures { None, LookedUp, Read };

// The program over every file: each test loaded as a test window loads it and, as showing its
// question does, each picture looked up and read.
bool programRun(Pictures pictures)
{
    bool ok = true;
    RunState run;
    for (const QString &path : fixture().paths) {
        TestFile test;
        ok = bool(test.load(path, run)) && ok;
        for (int r = 1; pictures != Pictures::None && r <= TestFile::MaxRows; ++r) {
            if (!test.isPictureQuestion(r))
                continue;
            const PictureFile picture = PictureFile::locate(test.TestDir, test.text(r, 6));
            ok = picture.state == PictureFile::State::Found && ok;
            if (pictures == Pictures::Read)
                ok = !QImageReader(picture.path).read().isNull() && ok;
        }
        benchmark::DoNotOptimize(test.QuestionTexts);
    }
    return ok;
}

bool programRun()
{
    return programRun(Pictures::Read);
}

bool lookupOnlyRun()
{
    return programRun(Pictures::LookedUp);
}

bool loaderRun()
{
    return programRun(Pictures::None);
}

// One run of erudan-check over every file, its report written out; the fonts are asked once.
bool checkerRun()
{
    FontconfigFonts fonts;
    TestFileCheck check(fonts);
    QList<FileReport> reports;
    for (const QString &path : fixture().paths)
        reports.append(check.check(path));
    const QByteArray out = Report::text(reports);
    benchmark::DoNotOptimize(out.constData());
    return Report::exitStatus(reports) == 0;
}

void BM_ProgramLoader(benchmark::State &state)
{
    for (auto _ : state) {
        if (!programRun(Pictures::Read))
            state.SkipWithError("a test or picture did not load");
    }
}
BENCHMARK(BM_ProgramLoader)->Unit(benchmark::kMillisecond);

void BM_Checker(benchmark::State &state)
{
    for (auto _ : state) {
        if (!checkerRun())
            state.SkipWithError("the checker found something");
    }
}
BENCHMARK(BM_Checker)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::printf("%d test files, %lld bytes, 50 questions each, %d with a picture\n", Files,
        static_cast<long long>(fixture().bytes), TestFile::MaxRows / PictureEvery);
    benchmark::RunSpecifiedBenchmarks();
    double loader = 1e30;
    double lookup = 1e30;
    double program = 1e30;
    double checker = 1e30;
    for (int round = 0; round < 7; ++round) {
        fastestRound(loaderRun, loader);
        fastestRound(lookupOnlyRun, lookup);
        fastestRound(programRun, program);
        fastestRound(checkerRun, checker);
    }
    std::printf("fastest of alternating rounds: checker %.1f ms; program: loader with pictures "
                "%.1f ms, loader with picture lookup only %.1f ms, loader alone %.1f ms\n",
        checker, program, lookup, loader);
    std::printf("checker / (loader with pictures) = %.2f (goal: at most 1.5)\n", checker / program);
    std::printf("checker / (loader with picture lookup only) = %.2f\n", checker / lookup);
    std::printf("checker / (loader alone) = %.2f\n", checker / loader);
    benchmark::Shutdown();
    return 0;
}
