#include "platform/FileEntry.h"

#include "core/PathLimit.h"

#include <QFileInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Platform {

EntryKind entryKind(const QString &path)
{
    if (path.isEmpty())
        return EntryKind::Missing;
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (info.isSymbolicLink() || info.isJunction())
        return EntryKind::Link;
    if (!info.exists())
        return EntryKind::Missing;
    if (info.isDir())
        return EntryKind::Folder;
    return info.isFile() ? EntryKind::Regular : EntryKind::Other;
#else
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return EntryKind::Missing;
    if (S_ISLNK(info.st_mode))
        return EntryKind::Link;
    if (S_ISDIR(info.st_mode))
        return EntryKind::Folder;
    return S_ISREG(info.st_mode) ? EntryKind::Regular : EntryKind::Other;
#endif
}

#ifndef Q_OS_WIN
namespace {

// The file opened as fd, when it is a regular file; else fd closed and null.
std::unique_ptr<QFile> adoptRegular(int fd, const QString &path)
{
    if (fd < 0)
        return nullptr;
    auto file = std::make_unique<QFile>(path);
    struct stat info = {};
    // Reads from a regular file never wait; the flag only kept the open from waiting.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
        || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0
        || !file->open(
            fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

} // namespace
#endif

std::unique_ptr<QFile> openRegularFile(const QString &path)
{
    if (entryKind(path) != EntryKind::Regular)
        return nullptr;
#ifdef Q_OS_WIN
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return nullptr;
    return file;
#else
    return adoptRegular(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC),
        path);
#endif
}

std::unique_ptr<QFile> openFileToRead(const QString &path)
{
    // A path longer than the system opens is not even looked up: on Windows the look-up of one
    // of a million characters takes minutes.
    if (path.isEmpty() || path.size() > Paths::MaxLength)
        return nullptr;
#ifdef Q_OS_WIN
    auto file = std::make_unique<QFile>(path);
    if (!QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return nullptr;
    return file;
#else
    return adoptRegular(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), path);
#endif
}

#ifdef Q_OS_WIN
SmallReads::SmallReads(const QString &path)
    : m_file(openFileToRead(path))
{ }

SmallReads::~SmallReads() = default;

bool SmallReads::isOpen() const
{
    return m_file != nullptr;
}

QByteArray SmallReads::readAt(qint64 offset, int size)
{
    if (!m_file || !m_file->seek(offset)) {
        m_failed = m_failed || m_file != nullptr;
        return QByteArray();
    }
    const QByteArray bytes = m_file->read(size);
    m_failed = m_failed || m_file->error() != QFileDevice::NoError;
    return bytes;
}
#else
SmallReads::SmallReads(const QString &path)
{
    if (path.isEmpty() || path.size() > Paths::MaxLength)
        return;
    // Without waiting on a named pipe, which is then refused; reads from a regular file never
    // wait, so the flag may stay.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info = {};
    if (m_fd >= 0 && (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(m_fd);
        m_fd = -1;
    }
}

SmallReads::~SmallReads()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SmallReads::isOpen() const
{
    return m_fd >= 0;
}

QByteArray SmallReads::readAt(qint64 offset, int size)
{
    if (m_fd < 0 || offset < 0 || size <= 0)
        return QByteArray();
    QByteArray bytes(size, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < size) {
        const ssize_t n
            = ::pread(m_fd, bytes.data() + got, size_t(size - got), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_failed = m_failed || n < 0;
            break;
        }
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}
#endif

#ifndef Q_OS_WIN
namespace {

// The file openFileToRead would open, as a descriptor, and what it is; -1 for anything but a
// regular file. Without waiting for a writer: a read of a regular file never waits, whatever
// the flag.
int openRegularToRead(const QString &path, struct stat &info)
{
    if (path.isEmpty() || path.size() > Paths::MaxLength)
        return -1;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

qint64 readOnce(int fd, char *buffer, qint64 size)
{
    ssize_t got = -1;
    do
        got = ::read(fd, buffer, size_t(size));
    while (got < 0 && errno == EINTR);
    return got;
}

} // namespace
#endif

qint64 readFileStart(const QString &path, char *buffer, qint64 size, qint64 *fileSize)
{
#ifdef Q_OS_WIN
    const std::unique_ptr<QFile> file = openFileToRead(path);
    if (!file)
        return -1;
    if (fileSize)
        *fileSize = file->size();
    return file->read(buffer, size);
#else
    struct stat info = {};
    const int fd = openRegularToRead(path, info);
    if (fd < 0)
        return -1;
    if (fileSize)
        *fileSize = info.st_size;
    const qint64 got = readOnce(fd, buffer, size);
    ::close(fd);
    return got;
#endif
}

bool readSmallFile(const QString &path, qint64 cap, QByteArray &out)
{
    out.clear();
#ifdef Q_OS_WIN
    const std::unique_ptr<QFile> file = openFileToRead(path);
    if (!file || file->size() > cap)
        return false;
    out = file->read(file->size() + 1);
    const bool whole = out.size() == file->size() && file->error() == QFileDevice::NoError;
#else
    struct stat info = {};
    const int fd = openRegularToRead(path, info);
    if (fd < 0)
        return false;
    bool whole = false;
    if (info.st_size <= cap) {
        // One byte more than the file holds: a read that stops short of it found the end.
        out.resize(qsizetype(info.st_size) + 1);
        whole = readOnce(fd, out.data(), out.size()) == info.st_size;
        out.truncate(qsizetype(info.st_size));
    }
    ::close(fd);
#endif
    if (!whole)
        out.clear();
    return whole;
}

} // namespace Platform
