#pragma once

#include <QLockFile>
#include <QString>

// The lock file beside the list file (spisok.dat.lock), held while a copy of the program reads
// or saves the list. Copies on several machines may share one catalogue folder; with the lock
// no copy replaces the list while another reads it or saves it at the same moment.
//
// A lock left by a copy that ended without giving it up is taken over: at once when that copy
// ran on this machine and no longer runs; after StaleAfterMs when it ran elsewhere (its age is
// all another machine can judge); after OwnerlessAfterMs when the copy ended while making the
// file, before it wrote whose lock it is. The lock is held for one read or one save, never
// while a message box waits for the user, so these times are far beyond any real hold.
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
    };

    explicit ListLock(const QString &listPath);
    ListLock(const ListLock &) = delete;
    ListLock &operator=(const ListLock &) = delete;

    // Waits at most about WaitMs for the lock.
    State acquire();

    static QString pathFor(const QString &listPath) { return listPath + QStringLiteral(".lock"); }

private:
    bool ownerlessAndOld() const;
    bool takeOverOwnerless();

    QString m_path;
    QLockFile m_lock;
};
