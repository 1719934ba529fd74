// The worst questions a test may hold, in a maximised test window: the title, the question and
// all five answers at the longest text the window shows, at the largest and the smallest font
// size it accepts, in one run without a blank, in short words, in words just short of the
// length at which the boxes switch to wrapping anywhere, and a letter to a line; and a reading
// passage of 2000 characters at 12 points, as a real test holds one. Each case
// measures showing a question (RefreshQuest), laying the window out again for a new size, and
// the next question through "Дальше" during a run, every one up to the finished paint.
// Goal: each under 100 ms. The next question is also set beside its baseline, six bare QLabels
// (word wrap on) of the boxes' places and fonts whose texts change to the next question's and
// are painted: goal, the next question at most 1.5 times that. Each question's text begins with
// a letter of its own, so that every next question is a real change for both.

#include "core/GlobalModul.h"
#include "core/RunState.h"
#include "core/Twips.h"
#include "runner/TestFile.h"
#include "runner/TextWrap.h"
#include "runner/frmTestForm.h"
#include "support/Scratch.h"
#include "support/TestFormHarness.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace {

struct Case
{
    const char *name;
    double points;
    qsizetype word; // letters between blanks; 0: no blank at all
    char blank = ' '; // or a line end
    qsizetype length = TestFile::MaxTextLength;
};

const Case Cases[] = {
    { "1000pt, no blank", 1000, 0 },
    { "1000pt, short words", 1000, 5 },
    { "1000pt, longest words wrapped at blanks", 1000, TextWrap::LongestWord },
    { "100pt, no blank", 100, 0 },
    { "1pt, no blank", 1, 0 },
    { "1pt, short words", 1, 5 },
    { "1000pt, a line per letter", 1000, 1, '\n' },
    { "12pt, 2000 characters in words", 12, 6, ' ', 2000 },
};

// A text of the longest shown length in Cyrillic capitals, the widest letters of the file's
// code page, with a blank (or a line end) after every `word` letters.
QString longestText(qsizetype word, char blank, qsizetype length = TestFile::MaxTextLength)
{
    QString text(length, QChar(u'Ж'));
    if (word > 0) {
        for (qsizetype i = word; i < text.size(); i += word + 1)
            text[i] = QLatin1Char(blank);
    }
    return text;
}

// The case's text for a row, beginning with a wide letter of the row's own.
QString rowText(const Case &c, int row)
{
    static const QChar Firsts[] = { u'Ж', u'Ш', u'Щ', u'Ю', u'Ы', u'М', u'Д' };
    QString text = longestText(c.word, c.blank, c.length);
    text[0] = Firsts[size_t(row) % std::size(Firsts)];
    return text;
}

// Every row the worst question of the case: five answers, text only.
Fixtures::Test testOf(const Case &c)
{
    Fixtures::Test test;
    test.title = rowText(c, 0);
    for (int row = 1; row <= TestFile::MaxRows; ++row) {
        Fixtures::Question question;
        question.text = rowText(c, row);
        question.answers = QStringList(5, question.text);
        question.questionFontSize = question.answerFontSize = c.points;
        test.questions.append(question);
    }
    return test;
}

struct Window : TestFormHarness
{
    QPushButton *next = nullptr;
    QAction *start = nullptr;
    bool wide = true;

    explicit Window(const Case &c)
    {
        main.resize(1280, 960);
        if (!open(testOf(c)))
            qFatal("cannot load the bench test");
        form->setResultPresenter([] {});
        next = form->findChild<QPushButton *>(QStringLiteral("cmdNext"));
        start = form->findChild<QAction *>(QStringLiteral("mnuStart"));
        finish();
    }

    // Everything the event loop still owes, up to a finished paint of the whole window.
    void finish()
    {
        QCoreApplication::sendPostedEvents();
        main.repaint();
    }

    void resizeMain()
    {
        wide = !wide;
        main.resize(wide ? 1280 : 1200, wide ? 960 : 900);
        finish();
    }

    void startIfIdle()
    {
        if (!next->isEnabled()) {
            start->trigger();
            finish();
        }
    }
};

// The baseline: six word-wrapped labels at the places and in the fonts of the window's boxes.
struct Labels
{
    QMainWindow main;
    QWidget *client = new QWidget;
    std::vector<QLabel *> labels;
    int turn = 0;

    explicit Labels(const Window &w)
    {
        main.setCentralWidget(client);
        main.resize(w.main.size());
        for (const char *name :
            { "txtQuest", "txtOtv0", "txtOtv1", "txtOtv2", "txtOtv3", "txtOtv4" }) {
            const QWidget *box = w.form->findChild<QWidget *>(QString::fromLatin1(name));
            auto *label = new QLabel(client);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setFont(box->font());
            label->setGeometry(QRect(box->mapTo(box->window(), QPoint(0, 0)), box->size()));
            labels.push_back(label);
        }
        main.show();
        // The offscreen platform exposes a window only once its events are processed.
        while (!main.windowHandle()->isExposed())
            QCoreApplication::processEvents();
        next();
    }

    // The texts of the next question (another row's), painted.
    void next(const Case &c)
    {
        const QString text = rowText(c, 1 + (++turn % 2));
        for (QLabel *label : labels)
            label->setText(text);
        QCoreApplication::sendPostedEvents();
        main.repaint();
    }
    void next()
    {
        QCoreApplication::sendPostedEvents();
        main.repaint();
    }
};

std::map<int, std::unique_ptr<Window>> windows;
std::map<int, std::unique_ptr<Labels>> labelWindows;

Window &window(int c)
{
    std::unique_ptr<Window> &w = windows[c];
    if (!w)
        w = std::make_unique<Window>(Cases[c]);
    return *w;
}

void BM_Show(benchmark::State &state)
{
    Window &w = window(int(state.range(0)));
    state.SetLabel(Cases[state.range(0)].name);
    for (auto _ : state) {
        w.form->runState()[RunState::CurrentRow] = GeneralValue::number(1);
        w.form->RefreshQuest();
        w.finish();
    }
}

void BM_Relayout(benchmark::State &state)
{
    Window &w = window(int(state.range(0)));
    state.SetLabel(Cases[state.range(0)].name);
    w.form->runState()[RunState::CurrentRow] = GeneralValue::number(1);
    w.form->RefreshQuest();
    w.finish();
    for (auto _ : state)
        w.resizeMain();
}

void BM_Next(benchmark::State &state)
{
    Window &w = window(int(state.range(0)));
    state.SetLabel(Cases[state.range(0)].name);
    for (auto _ : state) {
        state.PauseTiming();
        w.startIfIdle();
        state.ResumeTiming();
        w.next->click();
        w.finish();
    }
}

void BM_NextLabels(benchmark::State &state)
{
    const int c = int(state.range(0));
    std::unique_ptr<Labels> &l = labelWindows[c];
    if (!l)
        l = std::make_unique<Labels>(window(c));
    state.SetLabel(Cases[c].name);
    for (auto _ : state)
        l->next(Cases[c]);
}

// Keeps each run's time, for the ratios printed at the end.
struct RatioReporter : benchmark::ConsoleReporter
{
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

void allCases(benchmark::internal::Benchmark *b)
{
    for (int c = 0; c < int(std::size(Cases)); ++c)
        b->Arg(c);
    b->Unit(benchmark::kMillisecond)->Iterations(10);
}

BENCHMARK(BM_Show)->Apply(allCases);
BENCHMARK(BM_Relayout)->Apply(allCases);
BENCHMARK(BM_Next)->Apply(allCases);
BENCHMARK(BM_NextLabels)->Apply(allCases);

} // namespace

int main(int argc, char **argv)
{
    Scratch::prepareBenchmark();
    QApplication app(argc, argv);
    std::printf("texts of %lld characters, goal: each step under 100 ms\n",
        static_cast<long long>(TestFile::MaxTextLength));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    // Google Benchmark names a run "BM_Next/<case>/iterations:10".
    const auto timeOf = [&reporter](const std::string &prefix) {
        const auto found = reporter.times.lower_bound(prefix);
        return found != reporter.times.end() && found->first.compare(0, prefix.size(), prefix) == 0
            ? found->second
            : 0.0;
    };
    for (int c = 0; c < int(std::size(Cases)); ++c) {
        const std::string arg = "/" + std::to_string(c) + "/";
        const double next = timeOf("BM_Next" + arg);
        const double labels = timeOf("BM_NextLabels" + arg);
        if (next > 0 && labels > 0)
            std::printf(
                "%s: next question %.1f ms, six QLabels %.1f ms, ratio %.2f (goal <= 1.5)\n",
                Cases[c].name, next, labels, next / labels);
    }
    labelWindows.clear();
    windows.clear();
    benchmark::Shutdown();
    return 0;
}
