// The worst questions a test may hold, in a maximised test window: the title, the question and
// all five answers at the longest text the window shows, at the largest and the smallest font
// size it accepts, in one run without a blank, in short words, in words just short of the
// length at which the boxes switch to wrapping anywhere, and a letter to a line. Each case
// measures showing a question (RefreshQuest), laying the window out again for a new size, and
// the next question through "Дальше" during a run, every one up to the finished paint.
// Goal: each under 100 ms.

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
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

struct Case
{
    const char *name;
    double points;
    qsizetype word; // letters between blanks; 0: no blank at all
    char blank = ' '; // or a line end
};

const Case Cases[] = {
    { "1000pt, no blank", 1000, 0 },
    { "1000pt, short words", 1000, 5 },
    { "1000pt, longest words wrapped at blanks", 1000, TextWrap::LongestWord },
    { "100pt, no blank", 100, 0 },
    { "1pt, no blank", 1, 0 },
    { "1pt, short words", 1, 5 },
    { "1000pt, a line per letter", 1000, 1, '\n' },
};

// A text of the longest shown length in Cyrillic capitals, the widest letters of the file's
// code page, with a blank (or a line end) after every `word` letters.
QString longestText(qsizetype word, char blank)
{
    QString text(TestFile::MaxTextLength, QChar(u'Ж'));
    if (word > 0) {
        for (qsizetype i = word; i < text.size(); i += word + 1)
            text[i] = QLatin1Char(blank);
    }
    return text;
}

// Every row the worst question of the case: five answers, text only.
Fixtures::Test testOf(const Case &c)
{
    const QString text = longestText(c.word, c.blank);
    Fixtures::Question question;
    question.text = text;
    question.answers = QStringList(5, text);
    question.questionFontSize = question.answerFontSize = c.points;
    Fixtures::Test test;
    test.title = text;
    test.questions = QList<Fixtures::Question>(TestFile::MaxRows, question);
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

std::map<int, std::unique_ptr<Window>> windows;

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

void allCases(benchmark::internal::Benchmark *b)
{
    for (int c = 0; c < int(std::size(Cases)); ++c)
        b->Arg(c);
    b->Unit(benchmark::kMillisecond)->Iterations(10);
}

BENCHMARK(BM_Show)->Apply(allCases);
BENCHMARK(BM_Relayout)->Apply(allCases);
BENCHMARK(BM_Next)->Apply(allCases);

} // namespace

int main(int argc, char **argv)
{
    Scratch::prepareBenchmark();
    QApplication app(argc, argv);
    std::printf("texts of %lld characters, goal: each step under 100 ms\n",
        static_cast<long long>(TestFile::MaxTextLength));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    windows.clear();
    benchmark::Shutdown();
    return 0;
}
