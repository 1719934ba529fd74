#include "platform/FileIdentity.h"

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace Platform {

QByteArray fileIdentity(const QFile &file)
{
#ifdef Q_OS_WIN
    Q_UNUSED(file)
    return QByteArray();
#else
    struct stat info = {};
    if (file.handle() < 0 || ::fstat(file.handle(), &info) != 0)
        return QByteArray();
    return QByteArray::number(qulonglong(info.st_dev)) + ':'
        + QByteArray::number(qulonglong(info.st_ino));
#endif
}

} // namespace Platform
