#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {

// A lock file made the way QLockFile makes one (created only where nothing stands, its native
// locks taken, the owner's record written in QLockFile's lines), so that every copy, and every
// QLockFile, reads it as QLockFile's own, but without QLockFile's sync to disk. The sync makes
// the file outlast a power cut, which no lock needs: the next start judges a lock from before
// the machine's last start abandoned anyway (its boot id differs). On a busy disk the sync
// costs milliseconds, on every read of the catalogue and every start.
//
// Only the first attempt goes this way: a lock file that stands already is for QLockFile to
// judge (its owner may be gone), and so is any failure. Elsewhere than on Linux, where the
// owner's record takes more than is at hand here, tryCreate() never holds and QLockFile does
// all.
class QuickLock
{
public:
    QuickLock() = default;
    ~QuickLock() { release(); }
    QuickLock(const QuickLock &) = delete;
    QuickLock &operator=(const QuickLock &) = delete;

    // True when the lock file at path was made here and is held; false when anything stands at
    // path (a lock, a link, a folder) or the file cannot be made.
    bool tryCreate(const QString &path);
    bool held() const { return m_fd >= 0; }
    // Removes the lock file while it is still locked, then closes it.
    void release();

    // The record QLockFile writes for this process.
    static QByteArray ownRecord();

private:
    int m_fd = -1;
    QByteArray m_path;
};

} // namespace Platform
