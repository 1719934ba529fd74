#include "platform/HeldFile.h"

#include "platform/TrustedFile.h"

#include <QDateTime>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Platform {

HeldFile::~HeldFile()
{
    close();
}

bool HeldFile::lock()
{
#ifdef Q_OS_WIN
    // One byte far past any end of file, so that the data stays open to readers.
    OVERLAPPED at = {};
    at.Offset = 0xFFFFFFFE;
    at.OffsetHigh = 0x7FFFFFFF;
    return LockFileEx(HANDLE(_get_osfhandle(m_file.handle())),
        LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
#else
    return flock(m_file.handle(), LOCK_EX | LOCK_NB) == 0;
#endif
}

bool HeldFile::create(const QString &path, QString *error)
{
    close();
    m_file.setFileName(path);
    // NewOnly refuses any existing name, a link to somewhere included.
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup)) {
        if (error)
            *error = m_file.errorString();
        return false;
    }
    m_path = path;
    if (!lock()) {
        if (error)
            *error = QStringLiteral("файл нельзя закрепить за программой");
        remove();
        return false;
    }
    return true;
}

HeldFile::Taken HeldFile::takeOver(const QString &path)
{
    close();
#ifdef Q_OS_WIN
    if (QFileInfo(path).isSymLink() || !QFileInfo(path).isFile())
        return Taken::Refused;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return Taken::Refused;
#else
    const int fd = ::open(QFile::encodeName(path).constData(),
        O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return Taken::Refused;
    struct stat st = {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)
        || !m_file.open(
            fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Taken::Refused;
    }
#endif
    m_path = path;
    if (!lock()) {
        close();
        return Taken::Held;
    }
    return Taken::Yes;
}

bool HeldFile::append(const QByteArray &bytes)
{
    return m_file.isOpen() && m_file.seek(m_file.size()) && m_file.write(bytes) == bytes.size();
}

bool HeldFile::writeAt(qint64 offset, const QByteArray &bytes)
{
    return m_file.isOpen() && m_file.seek(offset) && m_file.write(bytes) == bytes.size();
}

bool HeldFile::ownedByMe() const
{
    return m_file.isOpen() && isOwnOpenFile(m_file);
}

QByteArray HeldFile::readAll(qint64 cap)
{
    if (!m_file.isOpen() || !m_file.seek(0))
        return QByteArray();
    return m_file.read(cap);
}

QDateTime HeldFile::lastWritten() const
{
    return m_file.fileTime(QFileDevice::FileModificationTime);
}

void HeldFile::remove()
{
    if (!m_file.isOpen())
        return;
#ifdef Q_OS_WIN
    // An open file keeps its name on Windows; whoever takes it over meanwhile finds its record.
    m_file.close();
    QFile::remove(m_path);
#else
    // Removed while still held, so that nobody takes it over between.
    QFile::remove(m_path);
    m_file.close();
#endif
    m_path.clear();
}

void HeldFile::close()
{
    if (m_file.isOpen())
        m_file.close();
    m_path.clear();
}

} // namespace Platform
