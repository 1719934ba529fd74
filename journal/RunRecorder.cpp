#include "journal/RunRecorder.h"

#include "core/RunState.h"
#include "platform/UserNames.h"
#include "result/Grade.h"

#include <cmath>

RunRecorder::RunRecorder(const RunState &state, JournalSink &sink)
    : m_state(state)
    , m_sink(sink)
    , m_computer(Platform::computerName())
    , m_login(Platform::loginName())
{ }

void RunRecorder::setTest(const QString &title, const QString &file, const QString &sha256)
{
    m_title = title;
    m_file = file;
    m_sha256 = sha256;
}

void RunRecorder::setStudent(const QString &name, const QString &className)
{
    m_student = name;
    m_class = className;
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
}

void RunRecorder::answerScored(int row, bool right)
{
    if (!right)
        m_record.wrongQuestions.append(row);
}

void RunRecorder::runEnded(RunEnding ending)
{
    m_record.ended = QDateTime::currentDateTime();
    m_record.ending = ending;
    const double asked = m_state[RunState::AskCount].toDouble();
    const double right = m_state[RunState::RightCount].toDouble();
    m_record.asked = std::isfinite(asked) ? int(qBound(0.0, asked, 50.0)) : 0;
    m_record.right = std::isfinite(right) ? int(qBound(0.0, right, double(m_record.asked))) : 0;
    // The grade the counts give so far: questions not reached count as wrong.
    m_record.grade = qBound(2, Result::grade(m_record.right, m_record.asked), 5);
    const JournalWrite written = m_sink.write(m_record);
    if (m_written)
        m_written(written);
}
