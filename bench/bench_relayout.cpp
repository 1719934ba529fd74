// A full relayout of a maximised test window (header row plus the question stack, applied to
// the widgets) against a plain loop that sets the same geometries on the same widgets.
// Each iteration switches between a two-answer and a five-answer question so that the widgets
// really move. Goal: relayout within 1.5 times the plain loop.

#include "core/GlobalModul.h"
#include "core/Twips.h"
#include "runner/frmTestForm.h"
#include "support/Scratch.h"
#include "support/TestFormHarness.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// Two questions of the given kind: row 1 with two answers, row 2 with five.
Fixtures::Test testOf(int kind)
{
    Fixtures::Test test;
    test.title = QStringLiteral("Bench");
    for (int answers : { 2, 5 }) {
        Fixtures::Question question;
        question.text = QStringLiteral("Question text");
        question.answers = QStringList(answers, QStringLiteral("Answer"));
        question.picture = QStringLiteral("absent.bmp");
        question.pictureHeight = 900;
        question.pictureWidth = 1500;
        question.kind = kind;
        test.questions.append(question);
    }
    return test;
}

struct Window : TestFormHarness
{
    std::vector<QWidget *> widgets;

    explicit Window(int kind)
    {
        main.resize(1280, 960);
        if (!open(testOf(kind)))
            qFatal("cannot load the bench test");
        const QStringList names { "lblQuest", "cmdNext", "ProgressBar", "picQuest", "imgQuest",
            "txtQuest", "Line1", "txtOtv0", "txtOtv1", "txtOtv2", "txtOtv3", "txtOtv4", "optNum0",
            "optNum1", "optNum2", "optNum3", "optNum4" };
        for (const QString &name : names)
            widgets.push_back(form->findChild<QWidget *>(name));
    }

    void showRow(int row)
    {
        form->runState()[RunState::CurrentRow] = GeneralValue::number(row);
        form->relayout();
    }

    std::vector<QRect> geometries() const
    {
        std::vector<QRect> rects;
        for (QWidget *w : widgets)
            rects.push_back(w->geometry());
        return rects;
    }
};

std::unique_ptr<Window> theWindow[2];

Window &window(int kind)
{
    if (!theWindow[kind])
        theWindow[kind] = std::make_unique<Window>(kind);
    return *theWindow[kind];
}

void BM_Relayout(benchmark::State &state)
{
    Window &w = window(int(state.range(0)));
    for (auto _ : state) {
        w.showRow(1);
        w.showRow(2);
    }
}

void BM_PlainGeometryLoop(benchmark::State &state)
{
    Window &w = window(int(state.range(0)));
    w.showRow(1);
    const std::vector<QRect> two = w.geometries();
    w.showRow(2);
    const std::vector<QRect> five = w.geometries();
    const size_t count = w.widgets.size();
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i)
            w.widgets[i]->setGeometry(two[i]);
        for (size_t i = 0; i < count; ++i)
            w.widgets[i]->setGeometry(five[i]);
    }
}

// Arg 0: a text question (TextTest); arg 1: a picture question (GrafTest).
BENCHMARK(BM_Relayout)->Arg(0)->Arg(1);
BENCHMARK(BM_PlainGeometryLoop)->Arg(0)->Arg(1);

// Keeps each run's time so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> times;
    RatioReporter()
        : ConsoleReporter(OO_None)
    { }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    Scratch::prepareBenchmark();
    QApplication app(argc, argv);
    // Widget timings wander with the machine's load: by default take the median of five runs.
    std::vector<char *> args(argv, argv + argc);
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i)
        repetitionsGiven |= std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    char repetitions[] = "--benchmark_repetitions=5";
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    if (!repetitionsGiven) {
        args.push_back(repetitions);
        args.push_back(aggregatesOnly);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto timeOf = [&reporter](const std::string &name) {
        auto found = reporter.times.find(name + "_median");
        if (found == reporter.times.end())
            found = reporter.times.find(name);
        return found == reporter.times.end() ? 0.0 : found->second;
    };
    std::fflush(stdout);
    for (const char *kind : { "0", "1" }) {
        const std::string arg = std::string("/") + kind;
        const double relayout = timeOf("BM_Relayout" + arg);
        const double plain = timeOf("BM_PlainGeometryLoop" + arg);
        if (relayout <= 0 || plain <= 0)
            continue;
        std::printf("%s question: relayout %.0f ns, plain loop %.0f ns, ratio %.2f (goal <= 1.5)\n",
            kind[0] == '0' ? "text" : "picture", relayout, plain, relayout / plain);
    }
    theWindow[0].reset();
    theWindow[1].reset();
    benchmark::Shutdown();
    return 0;
}
