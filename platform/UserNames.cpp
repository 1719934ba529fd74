#include "platform/UserNames.h"

#include <QSysInfo>

#ifndef Q_OS_WIN
#include <pwd.h>
#include <unistd.h>
#endif

namespace Platform {

QString computerName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("computer") : name;
}

QString loginName()
{
#ifdef Q_OS_WIN
    QString name = qEnvironmentVariable("USERNAME");
#else
    QString name;
    if (const passwd *pw = getpwuid(getuid()))
        name = QString::fromLocal8Bit(pw->pw_name);
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
#endif
    return name.isEmpty() ? QStringLiteral("user") : name;
}

} // namespace Platform
