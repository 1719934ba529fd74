#include "catalogue/ListLock.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>

namespace {

// How long one attempt of QLockFile waits before this lock looks at an ownerless file again.
constexpr int PollMs = 50;

} // namespace

ListLock::ListLock(const QString &listPath)
    : m_path(pathFor(listPath))
    , m_lock(m_path)
{
    m_lock.setStaleLockTime(StaleAfterMs);
}

ListLock::State ListLock::acquire()
{
    const QDeadlineTimer deadline(WaitMs);
    for (;;) {
        // QLockFile itself takes over the lock of a copy on this machine that no longer runs,
        // and any lock older than StaleAfterMs.
        if (m_lock.tryLock(PollMs))
            return State::Held;
        if (m_lock.error() != QLockFile::LockFailedError)
            return State::Unavailable;
        if (takeOverOwnerless())
            return State::Held;
        if (deadline.hasExpired())
            return State::Busy;
    }
}

bool ListLock::ownerlessAndOld() const
{
    qint64 pid = 0;
    QString host;
    QString app;
    if (m_lock.getLockInfo(&pid, &host, &app))
        return false;
    const QFileInfo file(m_path);
    return file.exists()
        && qAbs(file.lastModified().msecsTo(QDateTime::currentDateTime())) > OwnerlessAfterMs;
}

bool ListLock::takeOverOwnerless()
{
    if (!ownerlessAndOld())
        return false;
    // The same guard QLockFile takes to remove a stale lock: of two copies that found the file
    // ownerless, only one removes it, and never the lock the other has just made.
    QLockFile guard(m_path + QStringLiteral(".rmlock"));
    guard.setStaleLockTime(StaleAfterMs);
    if (!guard.tryLock(0))
        return false;
    if (ownerlessAndOld())
        m_lock.removeStaleLockFile();
    return m_lock.tryLock(0);
}
