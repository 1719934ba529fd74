#include "runner/RunRecorder.h"

#include "core/RunState.h"
#include "platform/JournalFolder.h"
#include "result/Grade.h"
#include "runner/TestFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

RunRecorder::RunRecorder(const RunState &state, const TestFile &test, JournalSink &sink)
    : m_state(state)
    , m_test(test)
    , m_sink(sink)
    , m_computer(Platform::computerName())
    , m_login(Platform::loginName())
{ }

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

QString RunRecorder::sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

void RunRecorder::runStarted()
{
    m_record = JournalRecord();
    m_record.started = QDateTime::currentDateTime();
    m_record.computer = m_computer;
    m_record.login = m_login;
    m_record.student = m_student;
    m_record.className = m_class;
    m_record.testTitle = m_test.TestTitle;
    // As the system writes paths (with "\" on Windows), as the catalogue keeps them.
    m_record.testFile = QDir::toNativeSeparators(QFileInfo(m_test.TestPath).absoluteFilePath());
    // Read now, while the run starts, so that the record names the bytes the test was taken
    // from even when the file changes later.
    m_record.sha256 = sha256Of(m_test.TestPath);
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
    // Counts that are not finite become 0, since converting them to int is undefined. Asked also
    // caps right: 60 asked with 55 right is stored as 50 and 50.
    m_record.asked = std::isfinite(asked) ? int(qBound(0.0, asked, 50.0)) : 0;
    m_record.right = std::isfinite(right) ? int(qBound(0.0, right, double(m_record.asked))) : 0;
    // The grade the counts give so far: questions not reached count as wrong.
    m_record.grade = qBound(2, Result::grade(m_record.right, m_record.asked), 5);
    const JournalWrite written = m_sink.write(m_record);
    // Calling an empty std::function throws, so the callback is tested first.
    if (m_written)
        m_written(written);
}
