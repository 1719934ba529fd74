#include "journal/RunRecorder.h"

#include "core/RunState.h"
#include "journal/LiveStatus.h"
#include "platform/UserNames.h"
#include "result/Grade.h"

#include <QElapsedTimer>

#include <cmath>
#include <limits>
#include <utility>

namespace {

int askedCount(const RunState &state)
{
    const double asked = state[RunState::AskCount].toDouble();
    return std::isfinite(asked) ? int(qBound(0.0, asked, 50.0)) : 0;
}

} // namespace

RunRecorder::RunRecorder(const RunState &state, JournalSink &sink)
    : m_state(state)
    , m_sink(sink)
    , m_computer(Platform::computerName())
    , m_login(Platform::loginName())
    , m_clock([] {
        static QElapsedTimer steady;
        if (!steady.isValid())
            steady.start();
        return steady.elapsed();
    })
{ }

RunRecorder::~RunRecorder() = default;

void RunRecorder::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

int RunRecorder::secondsOnQuestion() const
{
    const qint64 seconds = (m_clock() - m_shownAt) / 1000;
    return int(qBound(qint64(0), seconds, qint64(std::numeric_limits<int>::max())));
}

void RunRecorder::setTest(const QString &title, const QString &file, const QString &sha256)
{
    m_title = title;
    m_file = file;
    m_sha256 = sha256;
}

void RunRecorder::setStudent(const QString &name, const QString &className)
{
    m_student = name;
    m_class = normalClassName(className);
}

void RunRecorder::setWritten(std::function<void(const JournalWrite &)> written)
{
    m_written = std::move(written);
}

void RunRecorder::setMachine(const QString &computer, const QString &login)
{
    m_computer = computer;
    m_login = login;
}

void RunRecorder::runStarted()
{
    m_record = JournalRecord();
    m_record.started = QDateTime::currentDateTime();
    m_record.ended = m_record.started;
    m_record.computer = m_computer;
    m_record.login = m_login;
    m_record.student = m_student;
    m_record.className = m_class;
    m_record.testTitle = m_title;
    m_record.testFile = m_file;
    // Of the bytes the test was loaded from: the file is never opened again by its name, which
    // by now may stand for something else.
    m_record.sha256 = m_sha256;
    m_record.passwordLocked = m_state[RunState::PasswordOn] == 1.0;
    m_record.ending = RunEnding::Interrupted;
    m_record.asked = askedCount(m_state);
    m_record.grade = qBound(2, Result::grade(0, m_record.asked), 5);
    m_shownRow = 0;
    m_spentBefore = 0;
    m_progress = m_sink.begin(m_record);
    if (m_status)
        m_status->runStarted(m_student, m_class, m_title, m_record.asked);
}

void RunRecorder::runResumed(
    const JournalRecord &record, std::unique_ptr<JournalProgress> progress, int spent)
{
    m_record = record;
    m_record.ending = RunEnding::Interrupted;
    m_shownRow = 0;
    m_spentBefore = qint64(qMax(0, spent)) * 1000;
    m_progress = std::move(progress);
    if (m_status) {
        m_status->runStarted(record.student, record.className, record.testTitle, record.asked);
        m_status->setLeaves(record.leaves);
    }
}

void RunRecorder::questionShown(int row)
{
    m_shownRow = row;
    m_shownAt = m_clock() - std::exchange(m_spentBefore, 0);
    if (m_progress)
        m_progress->questionShown(row, m_state.AnswerOrder);
    if (m_status) {
        m_status->questionShown(int(m_record.answers.size()) + 1);
        const double left = m_state[RunState::TimeLeft].toDouble();
        m_status->setTimeLeft(m_state[RunState::TimeLimit].toDouble() > 0 && std::isfinite(left)
                ? int(qBound(0.0, left, double(std::numeric_limits<int>::max())))
                : -1);
    }
}

void RunRecorder::questionsOrdered(const QList<int> &order)
{
    if (m_progress)
        m_progress->questionsOrdered(order);
}

// The countdown ticks once a second: the time left is kept as often, in place, so that a run
// that goes on loses less than a second of it, and never with a question's own writes.
void RunRecorder::timeTicked(int secondsLeft)
{
    if (m_progress && m_shownRow != 0)
        m_progress->timeLeft(int(m_record.answers.size()) + 1, secondsLeft);
    if (m_status)
        m_status->setTimeLeft(secondsLeft);
}

void RunRecorder::answerScored(int row, int answer, bool right)
{
    if (!right)
        m_record.wrongQuestions.append(row);
    const JournalAnswer given { row, answer, secondsOnQuestion() };
    m_record.answers.append(given);
    m_shownRow = 0;
    if (m_progress)
        m_progress->answered(given, right);
}

void RunRecorder::runLeft()
{
    ++m_record.leaves;
    if (m_progress)
        m_progress->left();
    if (m_status) {
        m_status->setLeaves(m_record.leaves);
        m_status->setLocked(true);
    }
}

void RunRecorder::cameBack(int seconds)
{
    m_record.secondsAway += qMax(0, seconds);
    if (m_progress)
        m_progress->cameBack(seconds);
    if (m_status)
        m_status->setLocked(false);
}

void RunRecorder::runEnded(RunEnding ending)
{
    m_record.ended = QDateTime::currentDateTime();
    m_record.ending = ending;
    // The question on screen when the run ended was asked and not answered.
    if (m_shownRow > 0)
        m_record.answers.append({ m_shownRow, 0, secondsOnQuestion() });
    m_shownRow = 0;
    const double right = m_state[RunState::RightCount].toDouble();
    m_record.asked = askedCount(m_state);
    m_record.right = std::isfinite(right) ? int(qBound(0.0, right, double(m_record.asked))) : 0;
    // The grade the counts give so far: questions not reached count as wrong.
    m_record.grade = qBound(2, Result::grade(m_record.right, m_record.asked), 5);
    if (m_status)
        m_status->runEnded(ending == RunEnding::Finished, m_record.grade);
    if (m_endingByExit) {
        if (m_progress)
            m_progress->recordBeside(m_record);
        m_progress.reset();
        return;
    }
    const JournalWrite written = m_sink.write(m_record);
    // Kept when the record went nowhere, so that the next start records the run as it can.
    if (m_progress && written.written)
        m_progress->recorded();
    m_progress.reset();
    if (m_written)
        m_written(written);
}
