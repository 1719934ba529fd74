// Runs a timed test as the test window does (the engine, the answer shuffle, the recorder), into
// the journal the settings name, for the test that kills it mid-run and starts it again.
//
//   erudan_resumestress run <test file> <answers> <ticks>
//     starts a run, answers <answers> questions (each with its first shown answer), lets the
//     countdown of the next one tick <ticks> times, writes "A <row>:<answer>" for each answer and
//     then the state line, and waits to be killed.
//   erudan_resumestress resume <test file>
//     goes on with the run a killed copy left, writes the state line, answers every question
//     left and writes "E" once the run's record is written.
// The state line: "S <question number> <row> <seconds left> <a0> … <a5>" (AnswerOrder).
#include "core/RandomSource.h"
#include "core/RunState.h"
#include "journal/JournalFolder.h"
#include "journal/RunRecorder.h"
#include "journal/RunResume.h"
#include "platform/UserNames.h"
#include "runner/AnswerShuffle.h"
#include "runner/RunContinuation.h"
#include "runner/TestFile.h"
#include "runner/TestRun.h"
#include "support/NullRunView.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

namespace {

void say(const QByteArray &text)
{
    std::fputs(text.constData(), stdout);
    std::fflush(stdout);
}

// Shows nothing; shuffles the answers as the window does, and has the first row chosen. A run
// gone on with keeps the order it left.
class ShuffleView final : public NullRunView
{
public:
    ShuffleView(RunState &state, TestFile &test, RandomSource &random)
        : NullRunView(state)
        , m_test(test)
        , m_random(random)
    { }
    void RefreshQuest() override
    {
        const int r = m_state[RunState::CurrentRow].toIndex();
        m_state.AnswerOrder = shuffleAnswers(m_test.param(r, TestFile::RightAnswer),
            m_test.param(r, TestFile::LastAnswerIndex), m_random);
    }
    void RefreshQuestInItsOrder() override { }

private:
    TestFile &m_test;
    RandomSource &m_random;
};

QByteArray stateLine(const RunState &state)
{
    QByteArray line = "S " + QByteArray::number(state[RunState::QuestionNumber].toIndex()) + ' '
        + QByteArray::number(state[RunState::CurrentRow].toIndex()) + ' '
        + QByteArray::number(state[RunState::TimeLeft].toIndex());
    for (const int16_t a : state.AnswerOrder)
        line += ' ' + QByteArray::number(a);
    return line + '\n';
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool resume = args.size() == 3 && args[1] == QLatin1String("resume");
    if (!resume && !(args.size() == 5 && args[1] == QLatin1String("run")))
        return 64;
    RunState state;
    TestFile test;
    if (!test.load(args[2], state))
        return 65;
    RandomSource random;
    ShuffleView view(state, test, random);
    TestRun engine(state, test, view, random);
    Journal::FolderJournal journal;
    RunRecorder recorder(state, journal);
    qint64 now = 0;
    recorder.setClock([&now] { return now; });
    recorder.setTest(test.TestTitle, args[2], test.sha256());
    engine.setObserver(&recorder);

    if (resume) {
        std::vector<RunProgress::LeftRun> left
            = RunResume::takeLeftRuns(Platform::computerName(), Platform::loginName());
        if (left.empty() || !RunResume::testUnchanged(left.front().saved.record)
            || !RunContinuation::goOn(left.front(), test, state, engine, recorder))
            return 66;
        say(stateLine(state));
        while (engine.state() == TestRun::State::Running)
            engine.Next();
        say("E\n");
        return 0;
    }
    engine.Start();
    const int answers = args[3].toInt();
    const int ticks = args[4].toInt();
    for (int a = 0; a < answers; ++a) {
        say("A " + QByteArray::number(state[RunState::CurrentRow].toIndex()) + ':'
            + QByteArray::number(state.AnswerOrder[1]) + '\n');
        now += 1500;
        engine.Next();
    }
    for (int t = 0; t < ticks; ++t) {
        now += 1000;
        engine.Tick();
    }
    say(stateLine(state));
    for (;;)
        QThread::sleep(60);
}
