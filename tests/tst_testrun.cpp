#include "core/RandomSource.h"
#include "core/RunState.h"
#include "runner/TestFile.h"
#include "runner/TestRun.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QtTest>

#include <functional>
#include <set>
#include <vector>

namespace {

// Plays the test window: records every call in order and, like the question display, puts the
// right answer of the question on screen into AnswerOrder(0).
class FakeView : public TestRunView
{
public:
    FakeView(RunState &state, const TestFile &test)
        : m_state(state)
        , m_test(test)
    { }

    void RefreshQuest() override
    {
        // The row comes from the shared state, not from an argument, so rows records what
        // CurrentRow held at the moment of each refresh.
        const int row = m_state[RunState::CurrentRow].toIndex();
        rows.append(row);
        // This write replaces the no-run mark, which is why tickChangesNothingWithoutARun has to
        // put the mark back by hand after Start.
        m_state.AnswerOrder[0]
            = rightRowFor ? rightRowFor(row) : int16_t(m_test.param(row, TestFile::RightAnswer));
        log << QStringLiteral("refresh");
    }
    void ClsForm() override { log << QStringLiteral("cls"); }
    bool isOptionSelected(int row) const override
    {
        // Both bounds matter: -1 in selected means no selection, and without the lower bound a
        // question about row -1 would match it. Row 7 is never selected, whatever selected holds.
        return row >= 0 && row <= 4 && row == selected;
    }
    void focusFirstOptionUnselected() override
    {
        // Start ends with this call, so a selection set before Start is lost.
        selected = -1;
        log << QStringLiteral("focus");
    }
    void setRunCommands(bool next, bool start, bool stop) override
    {
        // The digits stand for Next, Start and Stop in that order: "commands 101" enables Next and
        // Stop and disables Start.
        log << QStringLiteral("commands %1%2%3").arg(int(next)).arg(int(start)).arg(int(stop));
    }
    void setTimerInterval(int ms) override
    {
        timer = ms;
        log << QStringLiteral("timer %1").arg(ms);
    }
    void setProgressMaximum(int maximum) override
    {
        progressMax = maximum;
        log << QStringLiteral("max %1").arg(maximum);
    }
    void setProgressValue(double value) override
    {
        progress = value;
        log << QStringLiteral("value %1").arg(value);
    }
    void showResultModal() override
    {
        // Counted and logged before the callback runs, so duringResult finds "result" as the last
        // log entry.
        ++results;
        log << QStringLiteral("result");
        if (duringResult)
            duringResult();
    }
    void reportNothingToAsk() override { log << QStringLiteral("nothing to ask"); }

    QStringList log;
    QList<int> rows;
    int selected = -1;
    int timer = 0;
    // Starting at -1 tells a bar that was never set from one set to 0.
    int progressMax = -1;
    double progress = -1;
    int results = 0;
    std::function<int16_t(int)> rightRowFor; // display row of the right answer of a row
    // Runs while the engine is still inside showResultModal, the one moment a test can see the
    // ShowingResult state.
    std::function<void()> duringResult;

private:
    RunState &m_state;
    const TestFile &m_test;
};

Fixtures::Test makeTest(int questions, int askCount = -1, int timeLimit = 0)
{
    Fixtures::Test t;
    for (int i = 0; i < questions; ++i) {
        Fixtures::Question q;
        q.text = QStringLiteral("Вопрос %1").arg(i + 1);
        q.answers = QStringList { QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("В") };
        // Right answers cycle through the three choices: questions 1 to 4 get 0, 1, 2, 0.
        q.rightAnswer = i % 3;
        t.questions.append(q);
    }
    t.askCount = askCount;
    t.timeLimit = timeLimit;
    return t;
}

// One test window with its engine over a state of its own.
struct Rig
{
    explicit Rig(const Fixtures::Test &t)
    {
        // A failed QtTest check only returns from the function it stands in, so in a constructor
        // it would let the test go on with an unloaded file. qFatal ends the program instead.
        if (!test.loadBytes(Fixtures::testFile(t), state))
            qFatal("fixture test does not load");
        // Each clock reading is new (1001, 1002, ...) and counted, so reseeds tells how often the
        // engine reseeded. The lambda holds this, so a Rig must stay where it was built.
        random.setClock([this] {
            ++reseeds;
            return 1000.0 + reseeds;
        });
    }
    // Declaration order matters: view and run take references to the members above them. They are
    // bound before the constructor body loads the test.
    RunState state;
    TestFile test;
    RandomSource random;
    int reseeds = 0;
    FakeView view { state, test };
    TestRun run { state, test, view, random };

    double slot(RunState::Slot s) const { return state[s].toDouble(); }
};

} // namespace

class TestRunTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startGoesThroughItsStepsInOrder();
    void shuffleFollowsTheDraws_data();
    void shuffleFollowsTheDraws();
    void answerIsScoredByTheRightAnswersDisplayRow_data();
    void answerIsScoredByTheRightAnswersDisplayRow();
    void askCountAboveQuestionCountIsLowered();
    void resumeTakesOnlyWhatFits_data();
    void resumeTakesOnlyWhatFits();
    void everyRunAsksDifferentRows();
    void timeoutAtTheLastSecondCountsTheSelectedAnswer();
    void noTimeLimitLeavesTimerAndBarAlone();
    void stopEmptiesTheAreaAndStartBeginsAfresh();
    void tickChangesNothingWithoutARun();
    void nothingToAskLeavesTheWindowIdle_data();
    void nothingToAskLeavesTheWindowIdle();
    void raisedAskCountStaysWithinTheOrderTable();
};

void TestRunTest::startGoesThroughItsStepsInOrder()
{
    Rig rig(makeTest(4, 3, 30));
    rig.random.setDraw([] { return 0.0; });
    rig.run.Start();
    QCOMPARE(rig.reseeds, 1);
    // Stop is enabled first and Next only once the bar and timer are set. The maximum precedes the
    // value because a QProgressBar ignores a value outside its range.
    QCOMPARE(rig.view.log,
        QStringList({ "commands 001", "max 30", "value 30", "timer 1000", "commands 101", "refresh",
            "focus" }));
    QCOMPARE(rig.run.state(), TestRun::State::Running);
    QCOMPARE(rig.slot(RunState::QuestionNumber), 1.0);
    QCOMPARE(rig.slot(RunState::RightCount), 0.0);
    QCOMPARE(rig.slot(RunState::TimeLeft), 30.0);
    // Order positions count from 1, so the first question is the row at index 1.
    QCOMPARE(rig.slot(RunState::CurrentRow), double(rig.test.QuestionOrder[1]));
}

void TestRunTest::shuffleFollowsTheDraws_data()
{
    QTest::addColumn<int>("questions");
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<QList<int>>("order");
    // m runs from the count down to 2; j = floor(r * m) + 1 changes place with m.
    QTest::newRow("one question, no draw") << 1 << QList<double> {} << QList<int> { 1 };
    // 0.99 * 4 = 3.96 gives j = 4, 0.99 * 3 = 2.97 gives 3 and 0.99 * 2 = 1.98 gives 2, so each
    // row changes place with itself.
    QTest::newRow("all j = m") << 4 << QList<double> { 0.99, 0.99, 0.99 }
                               << QList<int> { 1, 2, 3, 4 };
    // Row 1's place is swapped with 4, 3 and 2 in turn: 4 2 3 1, then 3 2 4 1, then 2 3 4 1.
    QTest::newRow("all j = 1") << 4 << QList<double> { 0.0, 0.0, 0.0 } << QList<int> { 2, 3, 4, 1 };
    // m=4 j=2: 1 4 3 2; m=3 j=3: same; m=2 j=1: 4 1 3 2
    QTest::newRow("mixed") << 4 << QList<double> { 0.3, 0.7, 0.2 } << QList<int> { 4, 1, 3, 2 };
}

void TestRunTest::shuffleFollowsTheDraws()
{
    QFETCH(int, questions);
    QFETCH(QList<double>, draws);
    QFETCH(QList<int>, order);
    Rig rig(makeTest(questions));
    int used = 0;
    // Draws past the script return 0.0 but are still counted, so an engine that draws too often
    // fails the check on used.
    rig.random.setDraw([&] { return used < draws.size() ? draws.at(used++) : (++used, 0.0); });
    rig.run.Start();
    QCOMPARE(used, int(draws.size()));
    QList<int> got;
    for (int i = 1; i <= questions; ++i)
        got << rig.test.QuestionOrder[size_t(i)];
    QCOMPARE(got, order);
    QCOMPARE(rig.view.rows, QList<int> { order.first() });
}

void TestRunTest::answerIsScoredByTheRightAnswersDisplayRow_data()
{
    QTest::addColumn<int>("rightRow"); // where the display put the right answer
    QTest::addColumn<int>("selected"); // -1: nothing selected
    QTest::addColumn<int>("score");
    QTest::newRow("right in row 0") << 0 << 0 << 1;
    QTest::newRow("right moved to row 2") << 2 << 2 << 1;
    QTest::newRow("stored number chosen, not the display row") << 2 << 1 << 0;
    QTest::newRow("wrong row") << 1 << 0 << 0;
    QTest::newRow("nothing selected") << 1 << -1 << 0;
    // Three answers show rows 0 to 2; a digit key can still select a hidden row.
    QTest::newRow("right beyond the shown rows") << 3 << 3 << 0;
    // The view answers false for row 7 even though row 4 is selected, so nothing is scored.
    QTest::newRow("right off the option rows") << 7 << 4 << 0;
}

void TestRunTest::answerIsScoredByTheRightAnswersDisplayRow()
{
    QFETCH(int, rightRow);
    QFETCH(int, selected);
    QFETCH(int, score);
    Rig rig(makeTest(1));
    rig.view.rightRowFor = [&](int) { return int16_t(rightRow); };
    // A failed check in here leaves only the lambda, though QtTest still records it. The later
    // check on results proves that the callback ran at all.
    rig.view.duringResult = [&] {
        QCOMPARE(rig.run.state(), TestRun::State::ShowingResult);
        QCOMPARE(
            rig.view.log.mid(rig.view.log.size() - 3), QStringList({ "timer 0", "cls", "result" }));
        // The mark is back before the result shows, so a tick arriving while that window is open
        // changes nothing.
        QCOMPARE(rig.state.AnswerOrder[0], RunState::NoRunMark);
        QCOMPARE(rig.slot(RunState::RightCount), double(score));
    };
    rig.run.Start();
    rig.view.selected = selected;
    rig.run.Next();
    QCOMPARE(rig.view.results, 1);
    QCOMPARE(rig.view.log.last(), QStringLiteral("commands 010"));
    QCOMPARE(rig.run.state(), TestRun::State::Idle);
    // The number ends one past the count asked: 2 after a single question.
    QCOMPARE(rig.slot(RunState::QuestionNumber), 2.0);
    rig.run.Next(); // no run: nothing happens
    QCOMPARE(rig.view.results, 1);
    QCOMPARE(rig.slot(RunState::QuestionNumber), 2.0);
}

void TestRunTest::askCountAboveQuestionCountIsLowered()
{
    Rig rig(makeTest(12, 20));
    rig.run.Start();
    QCOMPARE(rig.slot(RunState::AskCount), 12.0);
    // The bound keeps a run that fails to end from looping forever.
    for (int i = 0; i < 12 && rig.view.results == 0; ++i) {
        rig.view.selected = rig.state.AnswerOrder[0]; // every answer right
        rig.run.Next();
    }
    QCOMPARE(rig.view.results, 1);
    // Twelve distinct rows among twelve shown means that no question is repeated or left out.
    QCOMPARE(std::set<int>(rig.view.rows.begin(), rig.view.rows.end()).size(), size_t(12));
    QCOMPARE(int(rig.view.rows.size()), 12);
    QCOMPARE(rig.slot(RunState::RightCount), 12.0);
    QCOMPARE(rig.slot(RunState::QuestionNumber), 13.0);
    QCOMPARE(rig.slot(RunState::AskCount), 12.0);
}

// A run that goes on after its program died: exactly where it stood, or not at all when what
// was kept cannot be a run of this test.
void TestRunTest::resumeTakesOnlyWhatFits_data()
{
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("timeLeft");
    QTest::addColumn<int>("shownTime"); // the time it goes on with; -1: refused
    QTest::newRow("mid-run") << QList<int> { 4, 2, 5 } << 2 << 1 << 12 << 12;
    QTest::newRow("time unknown: the whole time") << QList<int> { 4, 2, 5 } << 3 << 2 << -1 << 30;
    QTest::newRow("time past the limit: the whole time")
        << QList<int> { 4, 2, 5 } << 1 << 0 << 31 << 30;
    QTest::newRow("a row twice") << QList<int> { 4, 4, 5 } << 2 << 0 << 12 << -1;
    QTest::newRow("a row past the test") << QList<int> { 4, 2, 6 } << 2 << 0 << 12 << -1;
    QTest::newRow("shorter than the run") << QList<int> { 4, 2 } << 2 << 0 << 12 << -1;
    QTest::newRow("past its last question") << QList<int> { 4, 2, 5 } << 4 << 0 << 12 << -1;
    QTest::newRow("more right than answered") << QList<int> { 4, 2, 5 } << 2 << 2 << 12 << -1;
}

void TestRunTest::resumeTakesOnlyWhatFits()
{
    QFETCH(QList<int>, order);
    QFETCH(int, number);
    QFETCH(int, right);
    QFETCH(int, timeLeft);
    QFETCH(int, shownTime);
    Rig rig(makeTest(5, 3, 30));
    TestRun::Continuation c;
    c.order = order;
    c.questionNumber = number;
    c.rightCount = right;
    c.timeLeft = timeLeft;
    c.answerOrderKnown = true;
    c.answerOrder = { 2, 3, 1, 2, 0, 0 };
    QCOMPARE(rig.run.resume(c), shownTime >= 0);
    if (shownTime < 0) {
        QCOMPARE(rig.run.state(), TestRun::State::Idle);
        QVERIFY(rig.view.log.isEmpty());
        return;
    }
    QCOMPARE(rig.run.state(), TestRun::State::Running);
    QCOMPARE(rig.slot(RunState::QuestionNumber), double(number));
    QCOMPARE(rig.slot(RunState::CurrentRow), double(order[number - 1]));
    QCOMPARE(rig.slot(RunState::RightCount), double(right));
    QCOMPARE(rig.slot(RunState::TimeLeft), double(shownTime));
    QCOMPARE(rig.view.progress, double(shownTime));
    QCOMPARE(rig.view.timer, TestRun::TickMilliseconds);
    // The answers in the order kept (this view's refresh puts its own [0] in).
    QCOMPARE(std::vector<int16_t>(rig.state.AnswerOrder.begin() + 1, rig.state.AnswerOrder.end()),
        (std::vector<int16_t> { 3, 1, 2, 0, 0 }));
    // The rest of the run asks the rows that are left, in their order.
    QList<int> asked { order[number - 1] };
    while (rig.run.state() == TestRun::State::Running) {
        rig.run.Next();
        if (rig.run.state() == TestRun::State::Running)
            asked.append(rig.state[RunState::CurrentRow].toIndex());
    }
    QCOMPARE(asked, order.mid(number - 1));
}

// The rows must differ within one run; between runs they may repeat, and only some variation in
// order is expected.
void TestRunTest::everyRunAsksDifferentRows()
{
    Rig rig(makeTest(5, 3));
    std::set<QList<int>> orders;
    for (int run = 0; run < 20; ++run) {
        rig.view.rows.clear();
        rig.run.Start();
        rig.run.Next();
        rig.run.Next();
        // The third Next ends the run of three, so the following Start begins from idle.
        rig.run.Next();
        QCOMPARE(int(rig.view.rows.size()), 3);
        QCOMPARE(std::set<int>(rig.view.rows.begin(), rig.view.rows.end()).size(), size_t(3));
        for (int row : rig.view.rows)
            QVERIFY(row >= 1 && row <= 5);
        orders.insert(rig.view.rows);
    }
    QCOMPARE(rig.view.results, 20);
    QCOMPARE(rig.reseeds, 20);
    QVERIFY(orders.size() > 1); // reseeded from a changing clock, the orders differ
}

void TestRunTest::timeoutAtTheLastSecondCountsTheSelectedAnswer()
{
    Rig rig(makeTest(2, 2, 3));
    rig.run.Start();
    QCOMPARE(rig.view.timer, 1000);
    QCOMPARE(rig.view.progressMax, 3);
    // The limit of 3 falls to 2, then 1; the third tick reaches 0 and acts as Next.
    rig.run.Tick();
    rig.run.Tick();
    QCOMPARE(rig.view.progress, 1.0);
    QCOMPARE(rig.view.rows.size(), 1);
    rig.view.selected = rig.state.AnswerOrder[0];
    rig.run.Tick(); // time runs out: the selection counts
    QCOMPARE(rig.slot(RunState::RightCount), 1.0);
    QCOMPARE(rig.view.rows.size(), 2);
    QCOMPARE(rig.slot(RunState::TimeLeft), 3.0); // the next question gets the full limit
    // The selection was cleared when the second question appeared, so this timeout adds nothing to
    // RightCount.
    for (int i = 0; i < 3; ++i)
        rig.run.Tick(); // the second question times out unanswered
    QCOMPARE(rig.view.results, 1);
    QCOMPARE(rig.view.timer, 0);
    QCOMPARE(rig.slot(RunState::RightCount), 1.0);
    // A tick after the end must not take TimeLeft below 0.
    rig.run.Tick();
    QCOMPARE(rig.slot(RunState::TimeLeft), 0.0);
}

void TestRunTest::noTimeLimitLeavesTimerAndBarAlone()
{
    Rig rig(makeTest(2, 2, 0));
    rig.run.Start();
    // The log is searched because timer starts at 0, so its value alone cannot show that
    // setTimerInterval was never called.
    for (const QString &entry : rig.view.log)
        QVERIFY2(
            !entry.startsWith("timer") && !entry.startsWith("max") && !entry.startsWith("value"),
            qPrintable(entry));
    QCOMPARE(rig.view.timer, 0);
}

void TestRunTest::stopEmptiesTheAreaAndStartBeginsAfresh()
{
    Rig rig(makeTest(6, 6, 10));
    rig.run.Start();
    // One right answer and one tick bring the counters to 1 right, question 2 and 9 seconds, so
    // the later reset by Start is visible.
    rig.view.selected = rig.state.AnswerOrder[0];
    rig.run.Next();
    rig.run.Tick();
    rig.view.log.clear();
    rig.run.Stop();
    QCOMPARE(rig.view.log, QStringList({ "timer 0", "commands 010", "cls" }));
    QCOMPARE(rig.state.AnswerOrder[0], RunState::NoRunMark);
    QCOMPARE(rig.run.state(), TestRun::State::Idle);
    QCOMPARE(rig.view.results, 0);
    // The counters keep their values until the next start; a late tick changes nothing.
    QCOMPARE(rig.slot(RunState::RightCount), 1.0);
    QCOMPARE(rig.slot(RunState::QuestionNumber), 2.0);
    QCOMPARE(rig.slot(RunState::TimeLeft), 9.0);
    rig.run.Tick();
    // A second Stop is ignored: the log keeps its three entries.
    rig.run.Stop();
    QCOMPARE(rig.slot(RunState::TimeLeft), 9.0);
    QCOMPARE(rig.view.log.size(), 3);

    rig.run.Start();
    QCOMPARE(rig.reseeds, 2);
    QCOMPARE(rig.slot(RunState::QuestionNumber), 1.0);
    QCOMPARE(rig.slot(RunState::RightCount), 0.0);
    QCOMPARE(rig.slot(RunState::TimeLeft), 10.0);
    QCOMPARE(rig.run.state(), TestRun::State::Running);
}

void TestRunTest::tickChangesNothingWithoutARun()
{
    // A tick while AnswerOrder(0) holds the no-run mark changes nothing, whatever the engine's
    // own state says.
    Rig rig(makeTest(3, 3, 5));
    rig.run.Start();
    // Only the shared mark changes here; the engine has not been told to stop.
    rig.state.AnswerOrder[0] = RunState::NoRunMark;
    rig.view.log.clear();
    // Six ticks exceed the limit of 5, so ticks that counted would also have brought up the next
    // question.
    for (int i = 0; i < 6; ++i)
        rig.run.Tick();
    QVERIFY(rig.view.log.isEmpty());
    QCOMPARE(rig.slot(RunState::TimeLeft), 5.0);
}

void TestRunTest::nothingToAskLeavesTheWindowIdle_data()
{
    QTest::addColumn<int>("questions");
    QTest::addColumn<double>("askCount");
    QTest::newRow("no questions") << 0 << 5.0;
    QTest::newRow("ask none") << 4 << 0.0;
    QTest::newRow("ask negative") << 4 << -3.0;
    QTest::newRow("ask a fraction below one") << 4 << 0.5;
}

void TestRunTest::nothingToAskLeavesTheWindowIdle()
{
    QFETCH(int, questions);
    QFETCH(double, askCount);
    Rig rig(makeTest(questions));
    // Written straight into the state after loading, since makeTest takes an int and could not
    // carry 0.5.
    rig.state[RunState::AskCount] = GeneralValue::number(askCount);
    rig.run.Start();
    rig.run.Next();
    rig.run.Tick();
    // One entry in all: Start gives up before touching the buttons, and Next and Tick add nothing.
    QCOMPARE(rig.view.log, QStringList { QStringLiteral("nothing to ask") });
    QCOMPARE(rig.run.state(), TestRun::State::Idle);
}

void TestRunTest::raisedAskCountStaysWithinTheOrderTable()
{
    // AskCount raised under the run beyond the rows of the order table still ends the run.
    Rig rig(makeTest(3));
    rig.run.Start();
    rig.state[RunState::AskCount] = GeneralValue::number(1000);
    // Start shows the first row and each Next one more, so the result comes at Next number
    // MaxRows. The cap of 60 has to stay at or above that.
    for (int i = 0; i < 60 && rig.view.results == 0; ++i)
        rig.run.Next();
    QCOMPARE(rig.view.results, 1);
    QCOMPARE(int(rig.view.rows.size()), TestFile::MaxRows);
    // Row 0 is accepted here because positions past the three questions need not name a question.
    for (int row : rig.view.rows)
        QVERIFY(row >= 0 && row <= TestFile::MaxRows);
}

// Q_OBJECT stands in a source file, so the moc output has to be included below, after the complete
// class.
ERUDAN_TEST_GUILESS_MAIN(TestRunTest)
#include "tst_testrun.moc"
