#include "runner/TestRun.h"

#include "core/RandomSource.h"
#include "core/Rounding.h"
#include "core/RunState.h"
#include "runner/TestFile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

TestRun::TestRun(RunState &state, TestFile &test, TestRunView &view, RandomSource &random)
    : m_state(state)
    , m_test(test)
    , m_view(view)
    , m_random(random)
{ }

int TestRun::rowsToShuffle(double questionCount)
{
    // A counted loop from 1 runs while the counter stays at or below its bound.
    if (!(questionCount >= 1.0))
        return 0;
    // Compared before the cast, since a double beyond the range of int cannot be converted: 3.7
    // gives 3, 1000 gives 50, and a NaN has already given 0 above.
    if (questionCount >= TestFile::MaxRows)
        return TestFile::MaxRows;
    return static_cast<int>(std::floor(questionCount));
}

void TestRun::setCommands(bool nextEnabled, bool startEnabled, bool stopEnabled)
{
    m_nextEnabled = nextEnabled;
    m_view.setRunCommands(nextEnabled, startEnabled, stopEnabled);
}

bool TestRun::hasQuestionsToAsk() const
{
    return rowsToShuffle(m_state[RunState::QuestionCount].toDouble()) >= 1
        && !(m_state[RunState::AskCount] < 1.0);
}

void TestRun::Start()
{
    if (m_runState != State::Idle)
        return;
    if (!hasQuestionsToAsk()) {
        m_view.reportNothingToAsk(); // and stay idle
        return;
    }
    const int rows = rowsToShuffle(m_state[RunState::QuestionCount].toDouble());
    const GeneralValue &askCount = m_state[RunState::AskCount];

    m_random.reseedFromTimeOfDay();
    setCommands(m_nextEnabled, false, true);

    auto &order = m_test.QuestionOrder;
    for (int i = 1; i <= rows; ++i)
        order[size_t(i)] = static_cast<int16_t>(i);
    // Fisher-Yates from the top down: element m changes place with one of 1..m.
    for (int m = rows; m >= 2; --m)
        std::swap(order[size_t(m)], order[size_t(m_random.pick(m))]);

    if (m_state[RunState::QuestionCount] < askCount)
        m_state[RunState::AskCount] = m_state[RunState::QuestionCount];

    m_state[RunState::QuestionNumber] = GeneralValue::number(1);
    m_state[RunState::CurrentRow] = GeneralValue::number(order[1]);
    m_state[RunState::RightCount] = GeneralValue::number(0);

    const GeneralValue timeLimit = m_state[RunState::TimeLimit];
    if (timeLimit > 0.0) {
        m_state[RunState::TimeLeft] = timeLimit;
        // The bound first, so that the bar never holds a value above it.
        m_view.setProgressMaximum(
            roundClamped(timeLimit.toDouble(), 0, std::numeric_limits<int>::max()));
        m_view.setProgressValue(m_state[RunState::TimeLeft].toDouble());
        m_view.setTimerInterval(TickMilliseconds);
    }

    m_runState = State::Running;
    if (m_observer) {
        m_observer->runStarted();
        m_observer->questionsOrdered(askedOrder(rows));
    }
    setCommands(true, false, true);
    showQuestion();
}

int TestRun::askedCount(int rows) const
{
    // As Start leaves AskCount: never above QuestionCount.
    const double ask = std::min(
        m_state[RunState::AskCount].toDouble(), m_state[RunState::QuestionCount].toDouble());
    return std::isfinite(ask) ? int(qBound(0.0, std::floor(ask), double(rows))) : 0;
}

QList<int> TestRun::askedOrder(int rows) const
{
    QList<int> order;
    for (int i = 1; i <= askedCount(rows); ++i)
        order.append(m_test.QuestionOrder[size_t(i)]);
    return order;
}

bool TestRun::fits(const Continuation &c) const
{
    if (m_runState != State::Idle || !hasQuestionsToAsk())
        return false;
    const int rows = rowsToShuffle(m_state[RunState::QuestionCount].toDouble());
    const int asked = askedCount(rows);
    if (c.order.size() != asked || c.questionNumber < 1 || c.questionNumber > asked
        || c.rightCount < 0 || c.rightCount >= c.questionNumber)
        return false;
    std::array<bool, TestFile::MaxRows + 1> seen {};
    for (const int row : c.order) {
        if (row < 1 || row > rows || seen[size_t(row)])
            return false;
        seen[size_t(row)] = true;
    }
    return true;
}

bool TestRun::resume(const Continuation &c)
{
    if (!fits(c))
        return false;
    const int rows = rowsToShuffle(m_state[RunState::QuestionCount].toDouble());
    if (m_state[RunState::QuestionCount] < m_state[RunState::AskCount])
        m_state[RunState::AskCount] = m_state[RunState::QuestionCount];
    std::array<bool, TestFile::MaxRows + 1> seen {};
    for (const int row : c.order)
        seen[size_t(row)] = true;
    // The rows not asked follow in their own order, as a shuffle leaves them somewhere too.
    auto &order = m_test.QuestionOrder;
    int at = 1;
    for (const int row : c.order)
        order[size_t(at++)] = static_cast<int16_t>(row);
    for (int row = 1; row <= rows; ++row) {
        if (!seen[size_t(row)])
            order[size_t(at++)] = static_cast<int16_t>(row);
    }
    setCommands(m_nextEnabled, false, true);
    m_state[RunState::QuestionNumber] = GeneralValue::number(c.questionNumber);
    m_state[RunState::CurrentRow] = GeneralValue::number(order[size_t(c.questionNumber)]);
    m_state[RunState::RightCount] = GeneralValue::number(c.rightCount);
    const GeneralValue timeLimit = m_state[RunState::TimeLimit];
    if (timeLimit > 0.0) {
        const double limit = timeLimit.toDouble();
        m_state[RunState::TimeLeft]
            = c.timeLeft >= 1 && c.timeLeft <= limit ? GeneralValue::number(c.timeLeft) : timeLimit;
        m_view.setProgressMaximum(roundClamped(limit, 0, std::numeric_limits<int>::max()));
        m_view.setTimerInterval(TickMilliseconds);
    }
    m_runState = State::Running;
    setCommands(true, false, true);
    m_shownRow = m_state[RunState::CurrentRow].toIndex();
    if (c.answerOrderKnown) {
        m_state.AnswerOrder = c.answerOrder;
        m_view.RefreshQuestInItsOrder();
    } else {
        m_view.RefreshQuest();
    }
    // The bar as the countdown left it, not full as a new question shows it.
    if (timeLimit > 0.0)
        m_view.setProgressValue(m_state[RunState::TimeLeft].toDouble());
    m_view.focusFirstOptionUnselected();
    if (m_observer)
        m_observer->questionShown(m_shownRow);
    return true;
}

void TestRun::showQuestion()
{
    m_shownRow = m_state[RunState::CurrentRow].toIndex();
    m_view.RefreshQuest();
    m_view.focusFirstOptionUnselected();
    if (m_observer)
        m_observer->questionShown(m_shownRow);
}

int TestRun::chosenAnswer() const
{
    const int lastShown = roundClamped(m_test.param(m_shownRow, TestFile::LastAnswerIndex), 0, 4);
    for (int row = 0; row <= lastShown; ++row) {
        if (m_view.isOptionSelected(row))
            return m_state.AnswerOrder[size_t(row + 1)];
    }
    return 0;
}

bool TestRun::rightAnswerSelected() const
{
    const int row = m_state.AnswerOrder[0];
    // Only the rows of the question's answers are shown; a right answer placed beyond them
    // cannot be the student's choice.
    const int lastShown = roundClamped(m_test.param(m_shownRow, TestFile::LastAnswerIndex), 0, 4);
    // With LastAnswerIndex 2 the rows 0 to 2 are shown, so a right answer in row 3 scores as
    // wrong.
    return row >= 0 && row <= lastShown && m_view.isOptionSelected(row);
}

void TestRun::Next()
{
    if (m_runState != State::Running)
        return;
    const bool right = rightAnswerSelected();
    if (right)
        m_state[RunState::RightCount].increment();
    if (m_observer)
        m_observer->answerScored(m_shownRow, chosenAnswer(), right);
    GeneralValue &number = m_state[RunState::QuestionNumber];
    number.increment();

    const int index = number.toIndex();
    if (number > m_state[RunState::AskCount] || index < 1 || index > TestFile::MaxRows) {
        finish();
        return;
    }
    m_state[RunState::CurrentRow] = GeneralValue::number(m_test.QuestionOrder[size_t(index)]);
    m_state[RunState::TimeLeft] = m_state[RunState::TimeLimit];
    showQuestion();
}

void TestRun::finish()
{
    // The timer stops first, so that no new ticks are started while the result window is open.
    m_view.setTimerInterval(0);
    m_state.AnswerOrder[0] = RunState::NoRunMark;
    m_view.ClsForm();
    // The modal call returns only when its window closes; until then this state makes Start() and
    // Next() return at once.
    m_runState = State::ShowingResult;
    if (m_observer)
        m_observer->runEnded(RunEnding::Finished);
    m_view.showResultModal();
    m_runState = State::Idle;
    setCommands(false, true, false);
}

void TestRun::Tick()
{
    if (m_runState != State::Running || m_state.AnswerOrder[0] == RunState::NoRunMark)
        return;
    GeneralValue &timeLeft = m_state[RunState::TimeLeft];
    timeLeft.decrement();
    m_view.setProgressValue(timeLeft.toDouble());
    if (timeLeft == 0.0) {
        Next();
        return;
    }
    if (m_observer)
        m_observer->timeTicked(
            roundClamped(timeLeft.toDouble(), 0, std::numeric_limits<int>::max()));
}

void TestRun::Stop()
{
    if (m_runState != State::Running)
        return;
    m_view.setTimerInterval(0);
    // The state leaves Running before the view and the observer are called, so a Next() or Tick()
    // set off by them has no effect. Unlike finish(), this shows no result.
    m_runState = State::Idle;
    setCommands(false, true, false);
    m_state.AnswerOrder[0] = RunState::NoRunMark;
    m_view.ClsForm();
    if (m_observer)
        m_observer->runEnded(RunEnding::Stopped);
}

void TestRun::abandon(RunEnding ending)
{
    if (m_runState != State::Running)
        return;
    // Idle before the observer is told, so a second call reports no second ending.
    m_runState = State::Idle;
    m_state.AnswerOrder[0] = RunState::NoRunMark;
    if (m_observer)
        m_observer->runEnded(ending);
}
