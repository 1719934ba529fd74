#include "platform/UserNames.h"

#include <QSysInfo>

#include <string>

#ifdef Q_OS_WIN
#include <windows.h>

#include <lmcons.h>
#define SECURITY_WIN32
#include <security.h>
#else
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
    // From the system, never from the environment, which the user sets as they like
    // (USERNAME=ivanova names the runs of someone else).
    QString name;
#ifdef Q_OS_WIN
    wchar_t buffer[UNLEN + 1] = {};
    DWORD size = UNLEN + 1;
    if (GetUserNameW(buffer, &size) && size > 0)
        name = QString::fromWCharArray(buffer, int(size) - 1);
#else
    if (const passwd *pw = getpwuid(geteuid()))
        name = QString::fromLocal8Bit(pw->pw_name);
    else
        name = QStringLiteral("uid%1").arg(qulonglong(geteuid()));
#endif
    return name.isEmpty() ? QStringLiteral("user") : name;
}

QString fullUserName()
{
#ifdef Q_OS_WIN
    // The display name the domain (or the local account's "Full name") keeps; a computer that
    // keeps none answers ERROR_NONE_MAPPED, and the sheets take the name the teacher sets.
    ULONG size = 0;
    GetUserNameExW(NameDisplay, nullptr, &size);
    if (size == 0 || size > 1024)
        return QString();
    std::wstring name(size, L'\0');
    if (!GetUserNameExW(NameDisplay, name.data(), &size))
        return QString();
    name.resize(size);
    return QString::fromStdWString(name).trimmed();
#else
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_gecos)
        return QString::fromLocal8Bit(pw->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
    return QString();
#endif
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
