#include "catalogue/ListLock.h"

ListLock::ListLock(const QString &listPath)
    : m_lock(pathFor(listPath))
{
    m_lock.setStaleLockTime(StaleAfterMs);
}

ListLock::State ListLock::acquire()
{
    if (m_lock.tryLock(WaitMs))
        return State::Held;
    return m_lock.error() == QLockFile::LockFailedError ? State::Busy : State::Unavailable;
}
