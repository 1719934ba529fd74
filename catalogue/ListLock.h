#pragma once

#include <QLockFile>
#include <QString>

#include <functional>

// The lock file beside the list file (spisok.dat.lock), held while a copy of the program reads
// or saves the list. Copies on several machines may share one catalogue folder; with the lock
// no copy replaces the list while another reads it or saves it at the same moment.
//
// A lock left by a copy that ended without giving it up is taken over: at once when that copy
// ran on this machine and no longer runs; once it has not changed for StaleAfterMs when it ran
// elsewhere or before this machine last started ("this machine": the same host name, machine id
// and boot id, as PCs cloned from one image share the first two); once it has not changed for
// OwnerlessAfterMs when the copy ended while making the file, before it wrote whose lock it is.
// "Not changed" is watched with this machine's own clock, never judged by the file's time stamp,
// which another machine's clock wrote: the watch goes on from one acquire() to the next. The lock
// is held for one read or one save, never while a message box waits for the user, so these times
// are far beyond any real hold.
//
// The folder may be shared with the whole class: only a regular file is ever taken for a lock.
// What else stands in its place (a folder, a named pipe, a link to a device) is never opened,
// followed or waited for.
class ListLock
{
public:
    static constexpr int WaitMs = 2000;
    static constexpr int StaleAfterMs = 10000;
    static constexpr int OwnerlessAfterMs = 250;

    enum class State {
        Held,
        // Another copy holds the lock and kept it beyond WaitMs.
        Busy,
        // No lock file can be made here (a folder the user may only read, a full disk); the
        // read or save goes on without one.
        Unavailable,
        // Something that is not a regular file stands where the lock goes.
        NotAFile,
    };

    explicit ListLock(const QString &listPath);
    ListLock(const ListLock &) = delete;
    ListLock &operator=(const ListLock &) = delete;

    // Waits at most about waitMs for the lock.
    State acquire(int waitMs = WaitMs);

    static QString pathFor(const QString &listPath) { return listPath + QStringLiteral(".lock"); }

    // The clock the watch of an abandoned lock goes by, in milliseconds: by default a steady
    // clock of this machine; tests move it on. An empty function brings the default back.
    using Clock = std::function<qint64()>;
    static void setClock(Clock clock);
    static qint64 steadyClockMs();

private:
    bool takeOverAbandoned();
    // A lock file stands that is not one this machine made since it last started.
    bool foreignLockStands() const;
    // Whether the lock file has looked the same for at least ms on the clock.
    bool unchangedFor(qint64 ms) const;

    QString m_path;
    QLockFile m_lock;
};
