#include "platform/TrustedFile.h"

#include "platform/FileEntry.h"
#include "platform/FileIdentity.h"
#include "platform/UserNames.h"

#include <QFileInfo>

#ifdef Q_OS_WIN
// Qt looks up a file's owner on NTFS only while this is above zero.
extern Q_CORE_EXPORT int qt_ntfs_permission_lookup;
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Platform {

namespace {

QString otherOwner()
{
    return QStringLiteral("файл принадлежит другому пользователю");
}

} // namespace

TrustedRead readTrusted(const QString &path, qint64 cap)
{
    TrustedRead out;
#ifdef Q_OS_WIN
    out.read = readCapped(path, cap, Links::Refuse);
    if (out.read.ok() && QFileInfo(path).owner().compare(loginName(), Qt::CaseInsensitive) != 0)
        out.distrust = otherOwner();
#else
    // The owner and the rights are those of the file opened here; the file read after must be
    // the same one (its identity), so that nothing swapped in between is believed.
    const std::unique_ptr<QFile> file = openRegularFile(path);
    struct stat info = {};
    if (file && ::fstat(file->handle(), &info) == 0) {
        if (info.st_uid != ::geteuid() && info.st_uid != 0)
            out.distrust = otherOwner();
        else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            out.distrust = QStringLiteral("файл могут менять другие пользователи");
    }
    out.read = readCapped(path, cap, Links::Refuse);
    if (out.read.ok() && (!file || out.read.identity != fileIdentity(*file)))
        out.distrust = QStringLiteral("файл заменили, пока его читали");
#endif
    return out;
}

} // namespace Platform
