// Opening the list files that cost the most: 100 subject names of a million characters each
// (beyond what a record may hold: the default list replaces the file), and the largest lists
// that still read, 32767 subjects or 32767 records each at the longest name and path. The
// records name one test or one missing file all alike, or each its own path through as many
// folders as a list may hold, to the test or to a missing file. Each
// opening is timed through LoadSpisok and through the real catalogue window, and so is a key
// press in the window's subject list afterwards.
// Goal: each opening under a second, each key press far under a tenth of a second.

#include "catalogue/CatalogueModel.h"
#include "catalogue/ListFile.h"
#include "catalogue/frmSpisok.h"
#include "core/GlobalModul.h"
#include "support/Fixtures.h"
#include "support/Scratch.h"
#include "support/SilentDialogs.h"
#include "support/StubFrame.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiArea>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

enum class Paths { SameTest, SameMissing, EachToTest, EachMissing };

struct Kind
{
    const char *name;
    int subjects;
    qsizetype subjectLength;
    int records;
    Paths paths;
};

const Kind Kinds[] = {
    { "100 names of a million characters", 100, 1000000, 0, Paths::SameMissing },
    { "32767 subjects at the longest name", 32767, CatalogueModel::MaxNameLength, 0,
        Paths::SameMissing },
    { "32767 records of a test at the longest title and path", 1, 10, 32767, Paths::SameTest },
    { "32767 records of missing tests at the longest title and path", 1, 10, 32767,
        Paths::SameMissing },
    { "32767 records, each its own deepest path to a test", 1, 10, 32767, Paths::EachToTest },
    { "32767 records, each its own deepest path to a missing test", 1, 10, 32767,
        Paths::EachMissing },
};

QString testsFolder()
{
    return Scratch::path(QStringLiteral("tests"));
}

// A test file whose title is the longest name.
void writeTest()
{
    QDir().mkpath(testsFolder());
    QFile test(testsFolder() + QStringLiteral("/t.tst"));
    if (!test.open(QIODevice::WriteOnly))
        qFatal("cannot write the test");
    test.write('"' + QByteArray(CatalogueModel::MaxNameLength, 't') + "\"\r\n");
}

// A path to the test of the longest length.
QByteArray longestPathToTest()
{
    QByteArray path = QFile::encodeName(testsFolder()) + '/';
    while (path.size() + 2 + 5 <= ::Paths::MaxLength)
        path += "./";
    return path + "t.tst";
}

// Record i's own path to file in the tests folder: out of the folder and back in as often as
// the bounds let it, the steps told apart by a doubled slash at the bits of i.
QByteArray deepestPath(int i, const QByteArray &file)
{
    const QByteArray folder = QFile::encodeName(testsFolder());
    const QByteArray back = QFile::encodeName(QFileInfo(testsFolder()).fileName());
    QByteArray path = folder;
    int components = int(folder.count('/'));
    for (int step = 0;; ++step) {
        const QByteArray next = (i >> step & 1 ? "/..//" : "/../") + back;
        if (path.size() + next.size() + 1 + file.size() > ::Paths::MaxLength
            || components + 3 > CatalogueModel::MaxPathDepth)
            break;
        path += next;
        components += 2;
    }
    return path + '/' + file;
}

QByteArray recordPath(Paths paths, int i)
{
    switch (paths) {
    case Paths::SameTest:
        return longestPathToTest();
    case Paths::SameMissing:
        return "/nowhere/" + QByteArray(::Paths::MaxLength - 9, 'p');
    case Paths::EachToTest:
        return deepestPath(i, "t.tst");
    case Paths::EachMissing:
        return deepestPath(i, "missing.tst");
    }
    return QByteArray();
}

// Writes the list; the records name a test file, or a path where there is none, so that each
// one warns.
void writeList(const Kind &kind)
{
    QDir().mkpath(QFileInfo(Fixtures::listPath()).absolutePath());
    QFile::remove(Fixtures::listPath() + QStringLiteral(".bak"));
    QFile f(Fixtures::listPath());
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write the list");
    writeTest();
    f.write(QByteArray::number(kind.subjects) + "\r\n");
    const QByteArray name = '"' + QByteArray(kind.subjectLength, 'n') + "\"\r\n";
    for (int s = 0; s < kind.subjects; ++s)
        f.write(name);
    f.write(QByteArray::number(kind.records) + "\r\n");
    const QByteArray title = '"' + QByteArray(CatalogueModel::MaxNameLength, 't') + "\"\r\n";
    const bool same = kind.paths == Paths::SameTest || kind.paths == Paths::SameMissing;
    const QByteArray samePath = same ? recordPath(kind.paths, 0) : QByteArray();
    for (int i = 0; i < kind.records; ++i)
        f.write(title + '"' + (same ? samePath : recordPath(kind.paths, i)) + "\"\r\n0\r\n");
}

void BM_LoadSpisok(benchmark::State &state)
{
    const Kind &kind = Kinds[state.range(0)];
    state.SetLabel(kind.name);
    for (auto _ : state) {
        state.PauseTiming();
        writeList(kind);
        state.ResumeTiming();
        GlobalModul run;
        SilentDialogs dialogs;
        CatalogueModel model;
        ListFile list(model, run, dialogs);
        if (!list.LoadSpisok())
            state.SkipWithError("the catalogue did not open");
        benchmark::DoNotOptimize(model.SubjectCount);
    }
}

struct Window
{
    GlobalModul state;
    SilentDialogs dialogs;
    QMdiArea area;
    StubFrame frame;
    frmSpisok *window = nullptr;
    QListWidget *subjects = nullptr;

    Window()
    {
        area.resize(1280, 960);
        frame.area = &area;
        area.show();
    }
    ~Window() { delete window; }

    bool open()
    {
        window = new frmSpisok(state, dialogs, frame);
        area.addSubWindow(window);
        if (!window->Load())
            return false;
        window->show();
        subjects = window->findChild<QListWidget *>(QStringLiteral("lstPredmet"));
        area.repaint();
        return subjects != nullptr;
    }

    void press(Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(subjects, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(subjects, &release);
        QCoreApplication::sendPostedEvents();
        area.repaint();
    }
};

void BM_OpenWindow(benchmark::State &state)
{
    const Kind &kind = Kinds[state.range(0)];
    state.SetLabel(kind.name);
    for (auto _ : state) {
        state.PauseTiming();
        writeList(kind);
        auto w = std::make_unique<Window>();
        state.ResumeTiming();
        if (!w->open())
            state.SkipWithError("the catalogue window did not open");
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}

void BM_KeyPress(benchmark::State &state)
{
    const Kind &kind = Kinds[state.range(0)];
    state.SetLabel(kind.name);
    writeList(kind);
    Window w;
    if (!w.open()) {
        state.SkipWithError("the catalogue window did not open");
        return;
    }
    bool down = true;
    for (auto _ : state) {
        w.press(down ? Qt::Key_Down : Qt::Key_Up);
        down = !down;
    }
}

void allKinds(benchmark::internal::Benchmark *b)
{
    for (int k = 0; k < int(std::size(Kinds)); ++k)
        b->Arg(k);
    b->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(BM_LoadSpisok)->Apply(allKinds);
BENCHMARK(BM_OpenWindow)->Apply(allKinds);
BENCHMARK(BM_KeyPress)->Apply([](benchmark::internal::Benchmark *b) {
    for (int k = 0; k < int(std::size(Kinds)); ++k)
        b->Arg(k);
    b->Unit(benchmark::kMillisecond)->Iterations(20);
});

} // namespace

int main(int argc, char **argv)
{
    Scratch::prepareBenchmark();
    QApplication app(argc, argv);
    std::printf("names up to %lld characters, paths up to %lld; goal: each opening under 1 s\n",
        static_cast<long long>(CatalogueModel::MaxNameLength),
        static_cast<long long>(::Paths::MaxLength));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
