#include "runner/ExamGuard.h"

#include "core/DialogServices.h"

ExamGuard::ExamGuard(DialogServices &dialogs, Verify verify)
    : m_dialogs(&dialogs)
    , m_verify(std::move(verify))
{ }

bool ExamGuard::allows(Step step, bool runInProgress)
{
    if (!enabled() || m_granted)
        return true;
    switch (step) {
    case Step::LeaveProgram:
    case Step::CloseFrame:
    case Step::ContinueRun:
        return askTeacher();
    case Step::CloseTest:
    case Step::StopRun:
        return !runInProgress || askTeacher();
    }
    return false;
}

bool ExamGuard::isTeacherPassword(const QString &typed) const
{
    return enabled() && !typed.isEmpty() && m_verify && m_verify(typed);
}

bool ExamGuard::allowsOpening(bool runInProgress)
{
    return allowedDuringRun(
        runInProgress, QStringLiteral("Во время контрольной другие окна не открываются."));
}

bool ExamGuard::allowsStartingRun()
{
    return allowedDuringRun(
        m_runInProgress, QStringLiteral("Во время контрольной второй тест не запускается."));
}

bool ExamGuard::allowedDuringRun(bool runInProgress, const QString &refusal)
{
    if (!enabled() || !runInProgress)
        return true;
    m_dialogs->message(refusal, DialogServices::Icon::Warning, DialogServices::Buttons::Ok,
        QStringLiteral("Режим контрольной"));
    return false;
}

bool ExamGuard::askTeacher()
{
    const QString typed
        = m_dialogs->password(QStringLiteral("Пароль учителя:"), QStringLiteral("Пароль учителя"));
    if (typed.isEmpty())
        return false; // cancelled: nothing to tell
    if (isTeacherPassword(typed))
        return true;
    m_dialogs->message(QStringLiteral("Пароль неверен."), DialogServices::Icon::Warning,
        DialogServices::Buttons::Ok, QStringLiteral("Пароль учителя"));
    return false;
}

ExamGuard::Granted::Granted(ExamGuard &guard)
    : m_guard(guard)
    , m_before(guard.m_granted)
{
    m_guard.m_granted = true;
}

ExamGuard::Granted::~Granted()
{
    m_guard.m_granted = m_before;
}
