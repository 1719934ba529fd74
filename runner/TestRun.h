#pragma once

#include "journal/RunObserver.h"

#include <QList>
#include <QtGlobal>

#include <array>
#include <cstdint>

class RandomSource;
class TestFile;
struct RunState;

// What the run engine needs of the test window that shows the run.
class TestRunView
{
public:
    virtual ~TestRunView() = default;
    Q_DISABLE_COPY_MOVE(TestRunView)
    virtual void RefreshQuest() = 0; // show the question of CurrentRow
    // The same with the answers in the order AnswerOrder holds already, not shuffled anew.
    virtual void RefreshQuestInItsOrder() { RefreshQuest(); }
    virtual void ClsForm() = 0; // clear the question area
    virtual bool isOptionSelected(int row) const = 0; // optNum(row) selected; false off 0..4
    virtual void focusFirstOptionUnselected() = 0; // focus to optNum(0), then unselect it
    virtual void setRunCommands(bool nextEnabled, bool startEnabled, bool stopEnabled) = 0;
    virtual void setTimerInterval(int milliseconds) = 0; // 0 stops the timer
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgressValue(double value) = 0;
    virtual void showResultModal() = 0; // returns when the result window has closed
    virtual void reportNothingToAsk() = 0; // Start found no question to ask

protected:
    TestRunView() = default;
};

// The run of one test window: Start, Next, Tick and Stop over that window's own run state.
//
// Cases the test files never should contain, and what a run makes of them:
// - nothing to ask (no question rows): Start says so and the window stays idle, so no empty
//   question is shown and no grade divides by zero. The loader brings an AskCount below 1 up
//   to 1; should the run state hold one below 1 all the same, Start takes it alike;
// - a right answer outside the rows the question shows scores as wrong, even when a digit key
//   selected the hidden option;
// - a question number past the last row of QuestionOrder (an AskCount above the table's rows
//   changed under the run) ends the run, as there is no question left to show.
class TestRun
{
public:
    enum class State { Idle, Running, ShowingResult };

    static constexpr int TickMilliseconds = 1000;

    TestRun(RunState &state, TestFile &test, TestRunView &view, RandomSource &random);

    void Start();
    // Where a run left by a program that died goes on.
    struct Continuation
    {
        QList<int> order; // the rows asked, in the order asked
        int questionNumber = 1; // the question on screen, counted from 1
        int rightCount = 0;
        bool answerOrderKnown = false;
        std::array<int16_t, 6> answerOrder {}; // as AnswerOrder, when known
        int timeLeft = -1; // seconds; the question's whole time when unknown
    };
    // Goes on with such a run as Start would have left it there: the same questions in the same
    // order, the right answers counted, the question on screen with its answers in their order
    // and its time left. False (and idle) when the continuation does not fit this test: an
    // order that names a row twice or one past the test's rows, or is not as long as the run.
    // The observer is told of the question shown, not of a start.
    bool resume(const Continuation &c);
    // Whether resume() would take the continuation.
    bool fits(const Continuation &c) const;
    // Whether Start would find a question to ask (else it reports nothing to ask and stays idle).
    bool hasQuestionsToAsk() const;
    void Next();
    void Tick();
    void Stop();
    // Ends a run in progress without touching the window, which is going (Closed) or with the
    // whole program (Left); nothing in a run that is not in progress.
    void abandon(RunEnding ending);

    void setObserver(RunObserver *observer) { m_observer = observer; }

    State state() const { return m_runState; }

    // Rows shuffled and asked by Start: QuestionCount as a loop bound, within the table.
    static int rowsToShuffle(double questionCount);

private:
    void setCommands(bool nextEnabled, bool startEnabled, bool stopEnabled);
    void showQuestion();
    // How many questions a run of this many rows asks, and their rows in the order asked.
    int askedCount(int rows) const;
    QList<int> askedOrder(int rows) const;
    bool rightAnswerSelected() const;
    int chosenAnswer() const; // the file's number of the answer selected, 0 for none
    void finish();

    RunState &m_state;
    TestFile &m_test;
    TestRunView &m_view;
    RandomSource &m_random;
    State m_runState = State::Idle;
    int m_shownRow = 0; // the row whose question is on screen, for scoring it
    bool m_nextEnabled = false;
    RunObserver *m_observer = nullptr;
};
