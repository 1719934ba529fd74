#include "runner/RunContinuation.h"

#include "core/RunState.h"
#include "journal/RunRecorder.h"
#include "runner/TestFile.h"

#include <limits>

namespace RunContinuation {

TestRun::Continuation of(const RunProgress::Saved &saved)
{
    TestRun::Continuation c;
    c.order = saved.order;
    c.questionNumber = int(saved.record.answers.size()) + 1;
    c.rightCount = saved.record.right;
    // The question shown last is the one to go on with only when it is the next in the order
    // (the program may have died between an answer and the next question).
    const bool onIt = saved.shownRow > 0 && c.questionNumber <= c.order.size()
        && c.order[c.questionNumber - 1] == saved.shownRow;
    c.answerOrderKnown = onIt && saved.answerOrderKnown;
    c.answerOrder = saved.answerOrder;
    if (onIt && saved.timeQuestion == c.questionNumber)
        c.timeLeft = saved.timeLeft;
    return c;
}

bool goOn(RunProgress::LeftRun &run, const TestFile &test, const RunState &state, TestRun &engine,
    RunRecorder &recorder)
{
    const RunProgress::Saved &saved = run.saved;
    if (test.sha256().isEmpty() || test.sha256() != saved.record.sha256)
        return false;
    const TestRun::Continuation c = of(saved);
    if (!engine.fits(c))
        return false;
    JournalRecord record = saved.record;
    std::unique_ptr<JournalProgress> progress = RunProgress::adopt(std::move(run));
    if (!progress)
        return false;
    record.resumes = qMin(record.resumes, std::numeric_limits<int>::max() - 1) + 1;
    const double limit = state[RunState::TimeLimit].toDouble();
    const int spent = c.timeLeft > 0 && c.timeLeft <= limit ? int(limit) - c.timeLeft : 0;
    recorder.setStudent(record.student, record.className);
    recorder.runResumed(record, std::move(progress), spent);
    return engine.resume(c);
}

} // namespace RunContinuation
