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

std::optional<uint> userIdOf(const QString &login)
{
#ifdef Q_OS_WIN
    Q_UNUSED(login)
#else
    if (const passwd *pw = getpwnam(login.toLocal8Bit().constData()))
        return uint(pw->pw_uid);
#endif
    return std::nullopt;
}

} // namespace Platform
