#include "platform/TrustedFile.h"

#include "platform/FileEntry.h"
#include "platform/FileIdentity.h"

#ifdef Q_OS_WIN
#include <windows.h>

#include <aclapi.h>

#include <vector>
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

#ifdef Q_OS_WIN
// Whether the file's owner is the user running or the Administrators (the owner of what an
// administrator makes with rights raised). The folder's rights let nobody but its owner replace
// a file there, so the look at the path is the look at the file read.
bool ownedByUserOrAdministrators(const QString &path)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const std::wstring name = path.toStdWString();
    if (GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
            nullptr, nullptr, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return false;
    bool own = false;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<char> user(size);
        if (size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size))
            own = EqualSid(owner, reinterpret_cast<TOKEN_USER *>(user.data())->User.Sid);
        CloseHandle(token);
    }
    BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof administrators;
    if (!own && CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size))
        own = EqualSid(owner, administrators);
    LocalFree(descriptor);
    return own;
}
#endif

} // namespace

TrustedRead readTrusted(const QString &path, qint64 cap)
{
    TrustedRead out;
#ifdef Q_OS_WIN
    out.read = readCapped(path, cap, Links::Refuse);
    if (out.read.ok() && !ownedByUserOrAdministrators(path))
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
