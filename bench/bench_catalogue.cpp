// Opening a catalogue of 1,000 and of 32,767 tests (LoadSpisok, which checks every record
// against its test file) against reading the first field of those files the plainest way: for
// each, open(), one read() of 4 KiB, close(), the closing quote found and the title decoded.
// Goal: the catalogue takes at most 1.5 times as long.
#include "catalogue/CatalogueModel.h"
#include "catalogue/ListFile.h"
#include "core/Cp1251.h"
#include "core/GlobalModul.h"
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
#include <cstring>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Holds only the paths, in record order; the files themselves belong to the temporary directory.
struct Catalogue
{
    QStringList paths;
};

// Test files as the editor writes them (a title, a header, two questions), and the list.
Catalogue makeCatalogue(const QTemporaryDir &testsDir, int count)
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
    test.questions = { question, question };
    for (int i = 0; i < count; ++i) {
        test.title = QStringLiteral("Тест номер %1").arg(i + 1);
        const QString path = Fixtures::writeFile(
            testsDir, QStringLiteral("test%1.tst").arg(i + 1), Fixtures::testFile(test));
        c.paths.append(path);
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

bool loadOnce()
{
    GlobalModul run;
    SilentDialogs dialogs;
    CatalogueModel model;
    ListFile list(model, run, dialogs);
    return list.LoadSpisok() && model.testCount() == g_catalogue->paths.size()
        && dialogs.messages == 0;
}

// The title of the test file at path: the file opened, read once in 4 KiB, closed, the title
// found between its quotes and decoded. The path is a text in the list, as the catalogue's is.
bool rawFirstField(const QString &path, QString &title)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char head[4096];
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    if (got < 2 || head[0] != '"')
        return false;
    const auto *close = static_cast<const char *>(std::memchr(head + 1, '"', size_t(got - 1)));
    if (!close)
        return false;
    title = Cp1251::decode(QByteArrayView(head + 1, close - head - 1));
    return true;
}

bool readRaw()
{
    QStringList titles;
    titles.reserve(g_catalogue->paths.size());
    bool ok = true;
    for (const QString &path : g_catalogue->paths) {
        QString title;
        ok = rawFirstField(path, title) && ok;
        titles.append(title);
    }
    benchmark::DoNotOptimize(titles.data());
    return ok;
}

void BM_LoadSpisok(benchmark::State &state)
{
    for (auto _ : state) {
        if (!loadOnce())
            state.SkipWithError("the catalogue did not load as made");
    }
}

void BM_FirstFieldsRaw(benchmark::State &state)
{
    for (auto _ : state) {
        if (!readRaw())
            state.SkipWithError("a test file did not read");
    }
}

BENCHMARK(BM_LoadSpisok)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFieldsRaw)->Unit(benchmark::kMillisecond);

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

// Both ways in one run, alternating round by round, for the ratio of their medians.
void printRatio(int records, int rounds)
{
    std::vector<double> load;
    std::vector<double> raw;
    for (int round = 0; round < rounds; ++round) {
        load.push_back(msOf([] { (void)loadOnce(); }));
        raw.push_back(msOf([] { (void)readRaw(); }));
    }
    const double loadMs = median(load);
    const double rawMs = median(raw);
    std::printf("catalogue of %d records: LoadSpisok %.2f ms, raw first-field reads %.2f ms, "
                "ratio %.2f (goal <= 1.50)\n",
        records, loadMs, rawMs, loadMs / rawMs);
}

} // namespace

int main(int argc, char **argv)
{
    Scratch::pointHomeAtScratch();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        const QTemporaryDir tests;
        Catalogue catalogue = makeCatalogue(tests, 1000);
        g_catalogue = &catalogue;
        benchmark::RunSpecifiedBenchmarks();
        printRatio(1000, 41);
    }
    // --small leaves the largest list out (for a run under callgrind).
    if (argc > 1 && std::strcmp(argv[1], "--small") == 0)
        return 0;
    {
        // The most records a list may hold.
        const QTemporaryDir tests;
        Catalogue catalogue = makeCatalogue(tests, 32767);
        g_catalogue = &catalogue;
        printRatio(32767, 11);
    }
    g_catalogue = nullptr;
    benchmark::Shutdown();
    return 0;
}
