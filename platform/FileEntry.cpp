#include "platform/FileEntry.h"

#include <QFileInfo>

#ifndef Q_OS_WIN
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

std::unique_ptr<QFile> openRegularFile(const QString &path)
{
    if (entryKind(path) != EntryKind::Regular)
        return nullptr;
    auto file = std::make_unique<QFile>(path);
#ifdef Q_OS_WIN
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return nullptr;
#else
    const int fd = ::open(
        QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info = {};
    // Reads from a regular file never wait; the flag only kept the open from waiting.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
        || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0
        || !file->open(
            fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
#endif
    return file;
}

} // namespace Platform
