#include "platform/QuickLock.h"

#include "platform/LockRecord.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace Platform {

namespace {

#ifdef Q_OS_LINUX
// The name QLockFile records for this process: that of its program file, as the system links
// it, without the mark of a file deleted since.
QString ownProcessName()
{
    char target[4096];
    const ssize_t got = ::readlink("/proc/self/exe", target, sizeof target);
    if (got <= 0 || got == ssize_t(sizeof target))
        return QString();
    QByteArray name(target, got);
    static const char deleted[] = " (deleted)";
    if (name.endsWith(deleted))
        name.chop(int(sizeof deleted) - 1);
    return QFileInfo(QFile::decodeName(name)).fileName();
}

// The locks QLockFile takes on its file, so that no copy removes it as abandoned while held:
// one for this machine's copies, one that a shared folder's server keeps.
bool lockNatively(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;
    return ::fcntl(fd, F_SETLK, &whole) == 0;
}
#endif

} // namespace

QByteArray QuickLock::ownRecord()
{
#ifdef Q_OS_LINUX
    // None of it changes while the program runs.
    static const QByteArray record = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
        + ownProcessName().toUtf8() + '\n' + lockHostName().toUtf8() + '\n'
        + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
    return record;
#else
    return QByteArray();
#endif
}

bool QuickLock::tryCreate(const QString &path)
{
    release();
#ifdef Q_OS_LINUX
    const QByteArray name = QFile::encodeName(path);
    const QByteArray record = ownRecord();
    const int fd
        = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    qint64 written = 0;
    bool ok = lockNatively(fd);
    while (ok && written < record.size()) {
        const ssize_t n
            = ::write(fd, record.constData() + written, size_t(record.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        written += ok ? n : 0;
    }
    if (!ok) {
        // A lock without its record (a full disk) is left to no one: removed again at once.
        ::unlink(name.constData());
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = name;
    return true;
#else
    Q_UNUSED(path);
    return false;
#endif
}

void QuickLock::release()
{
#ifdef Q_OS_LINUX
    if (m_fd < 0)
        return;
    ::unlink(m_path.constData());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
#endif
}

} // namespace Platform
