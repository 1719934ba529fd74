// Loading a full test file (50 questions) against merely reading and decoding its bytes the
// plainest way: open(), read() to the end, close(), the code page's table decode of it all.
// The loader should cost at most twice the plain read and decode.
#include "core/Cp1251.h"
#include "core/RunState.h"
#include "runner/TestFile.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A test as the editor writes it: 50 questions of five answers with their parameters.
QByteArray fiftyQuestions()
{
    Fixtures::Test test
        = Fixtures::fiftyQuestions(QStringLiteral("Проверочная работа по истории, 8 класс"),
            QStringLiteral("рисунок%1.bmp"), QSizeF(2400, 2100));
    test.passwordOn = 1;
    test.password = QStringLiteral("Ключ ");
    return Fixtures::testFile(test);
}

struct Fixture
{
    QTemporaryDir dir;
    QString path;
    Fixture()
    {
        path = dir.filePath(QStringLiteral("history.tst"));
        QFile f(path);
        const QByteArray bytes = fiftyQuestions();
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

bool loadOnce(RunState &run)
{
    TestFile test;
    const bool ok = bool(test.load(fixture().path, run));
    benchmark::DoNotOptimize(test.QuestionTexts);
    return ok;
}

bool readAndDecodeOnce()
{
    // The path is a text, as the loader's is.
    const int fd = ::open(QFile::encodeName(fixture().path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    static char bytes[1 << 16];
    qsizetype size = 0;
    for (ssize_t got = 1; got > 0 && size < qsizetype(sizeof bytes); size += got)
        got = std::max<ssize_t>(0, ::read(fd, bytes + size, sizeof bytes - size_t(size)));
    ::close(fd);
    const QString text = Cp1251::decode(QByteArrayView(bytes, size));
    benchmark::DoNotOptimize(text.constData());
    return size > 0;
}

void BM_LoadTestFile(benchmark::State &state)
{
    RunState run;
    for (auto _ : state) {
        if (!loadOnce(run))
            state.SkipWithError("the test file did not load");
    }
    state.SetBytesProcessed(state.iterations() * QFile(fixture().path).size());
}
BENCHMARK(BM_LoadTestFile);

void BM_ReadAndDecode(benchmark::State &state)
{
    for (auto _ : state) {
        if (!readAndDecodeOnce())
            state.SkipWithError("cannot open the test file");
    }
    state.SetBytesProcessed(state.iterations() * QFile(fixture().path).size());
}
BENCHMARK(BM_ReadAndDecode);

// The ratio from both kinds of work in alternating rounds, the fastest round of each counting:
// on a busy machine that is the figure least disturbed by other work.
struct Ratio
{
    double load = 0;
    double plain = 0;
};

Ratio interleavedRatio()
{
    using Clock = std::chrono::steady_clock;
    constexpr int Rounds = 25;
    constexpr int PerRound = 200;
    RunState run;
    double bestLoad = 1e30;
    double bestPlain = 1e30;
    for (int round = 0; round < Rounds; ++round) {
        auto start = Clock::now();
        for (int i = 0; i < PerRound; ++i)
            loadOnce(run);
        bestLoad = std::min(bestLoad,
            std::chrono::duration<double, std::nano>(Clock::now() - start).count() / PerRound);
        start = Clock::now();
        for (int i = 0; i < PerRound; ++i)
            readAndDecodeOnce();
        bestPlain = std::min(bestPlain,
            std::chrono::duration<double, std::nano>(Clock::now() - start).count() / PerRound);
    }
    return { bestLoad, bestPlain };
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::printf("test file: %lld bytes, 50 questions\n",
        static_cast<long long>(QFile(fixture().path).size()));
    benchmark::RunSpecifiedBenchmarks();
    const Ratio r = interleavedRatio();
    std::printf("fastest of alternating rounds: load %.1f us, read + decode %.1f us\n",
        r.load / 1000, r.plain / 1000);
    std::printf("load / (raw read + table decode) = %.2f (goal: at most 2)\n", r.load / r.plain);
#ifndef __OPTIMIZE__
    // The plain read spends its time in Qt and the decoder, built optimised; the loader's own
    // code is then not, and the ratio comes out several times too high.
    std::printf("built without optimisation: the ratio means nothing here; measure a build "
                "configured with -DCMAKE_BUILD_TYPE=Release\n");
#endif
    benchmark::Shutdown();
    return 0;
}
