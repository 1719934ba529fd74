#include "platform/FileIdentity.h"

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace Platform {

#ifndef Q_OS_WIN
namespace {

QByteArray identityOf(const struct stat &info)
{
    return QByteArray::number(qulonglong(info.st_dev)) + ':'
        + QByteArray::number(qulonglong(info.st_ino));
}

} // namespace
#endif

QByteArray fileIdentity(const QFile &file)
{
#ifdef Q_OS_WIN
    Q_UNUSED(file)
    return QByteArray();
#else
    struct stat info = {};
    if (file.handle() < 0 || ::fstat(file.handle(), &info) != 0)
        return QByteArray();
    return identityOf(info);
#endif
}

QByteArray pathIdentity(const QString &path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path)
    return QByteArray();
#else
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QByteArray();
    return identityOf(info);
#endif
}

} // namespace Platform
