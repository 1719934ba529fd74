#include "catalogue/ListLock.h"

#include "platform/FileEntry.h"
#include "platform/LockRecord.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QThread>

namespace {

// How long one attempt of QLockFile waits before this lock looks at the file again.
constexpr int PollMs = 50;

// A lock file records its owner in a few short lines; more is never read.
constexpr qint64 LookBytes = 4096;

// What a lock file looked like: a copy that takes the lock anew makes a new file.
struct Look
{
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;
    QByteArray content;

    bool operator==(const Look &other) const
    {
        return exists == other.exists && size == other.size && modified == other.modified
            && content == other.content;
    }
};

Look lookAt(const QString &path)
{
    Look look;
    const std::unique_ptr<QFile> file = Platform::openRegularFile(path);
    if (!file)
        return look;
    look.exists = true;
    look.size = file->size();
    look.modified = file->fileTime(QFileDevice::FileModificationTime);
    look.content = file->read(LookBytes);
    return look;
}

struct Sighting
{
    Look look;
    qint64 since = 0;
};

// By lock path: how the lock file looked when this program last saw it change.
QHash<QString, Sighting> &sightings()
{
    static QHash<QString, Sighting> seen;
    return seen;
}

ListLock::Clock &watchClock()
{
    static ListLock::Clock current;
    return current;
}

qint64 now()
{
    return watchClock() ? watchClock()() : ListLock::steadyClockMs();
}

bool mayBeLock(const QString &path)
{
    const Platform::EntryKind kind = Platform::entryKind(path);
    return kind == Platform::EntryKind::Missing || kind == Platform::EntryKind::Regular;
}

QString guardPathFor(const QString &lockPath)
{
    return lockPath + QStringLiteral(".rmlock");
}

} // namespace

ListLock::ListLock(const QString &listPath)
    : m_path(pathFor(listPath))
    , m_lock(m_path)
{
    // Off: QLockFile would judge another machine's lock by its time stamp. A lock of a copy on
    // this machine that no longer runs is still taken over at once.
    m_lock.setStaleLockTime(0);
}

void ListLock::setClock(Clock clock)
{
    watchClock() = std::move(clock);
}

qint64 ListLock::steadyClockMs()
{
    static QElapsedTimer started;
    if (!started.isValid())
        started.start();
    return started.elapsed();
}

ListLock::State ListLock::acquire(int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        // Looked at before every attempt: QLockFile reads a lock it finds, and the read of a
        // named pipe would wait for ever, that of /dev/zero never end.
        if (!mayBeLock(m_path) || !mayBeLock(guardPathFor(m_path)))
            return State::NotAFile;
        // QLockFile takes a lock of its own host and machine id over at once when it names
        // another boot or a process that does not run here: on a PC cloned from the same image
        // that is the live lock of another machine. So it is shown no lock but one of this
        // machine's (or none); any other is left to the watch below.
        if (!foreignLockStands()) {
            if (m_lock.tryLock(0)) {
                sightings().remove(m_path);
                return State::Held;
            }
            if (m_lock.error() != QLockFile::LockFailedError)
                return State::Unavailable;
        }
        if (takeOverAbandoned()) {
            sightings().remove(m_path);
            return State::Held;
        }
        if (deadline.hasExpired())
            return State::Busy;
        QThread::msleep(ulong(qBound(qint64(0), deadline.remainingTime(), qint64(PollMs))));
    }
}

bool ListLock::foreignLockStands() const
{
    const Look look = lookAt(m_path);
    return look.exists && !Platform::LockRecord::parse(look.content).isThisMachine();
}

bool ListLock::unchangedFor(qint64 ms) const
{
    const Look look = lookAt(m_path);
    Sighting &seen = sightings()[m_path];
    if (!look.exists || !(seen.look == look)) {
        seen.look = look;
        seen.since = now();
        return false;
    }
    return now() - seen.since >= ms;
}

bool ListLock::takeOverAbandoned()
{
    const Platform::LockRecord record = Platform::LockRecord::parse(lookAt(m_path).content);
    const bool named = record.named;
    // A copy on this machine holds it while it runs; QLockFile takes it over when it does not.
    if (record.isThisMachine())
        return false;
    const qint64 limit = named ? StaleAfterMs : OwnerlessAfterMs;
    if (!unchangedFor(limit))
        return false;
    // The same guard QLockFile takes to remove a stale lock: of two copies that found the file
    // abandoned, only one removes it, and never the lock the other has just made.
    QLockFile guard(guardPathFor(m_path));
    guard.setStaleLockTime(StaleAfterMs);
    if (!guard.tryLock(0))
        return false;
    if (unchangedFor(limit) && mayBeLock(m_path))
        m_lock.removeStaleLockFile();
    // A lock another copy has made in the meantime is its own, not for QLockFile to judge.
    return !foreignLockStands() && m_lock.tryLock(0);
}
