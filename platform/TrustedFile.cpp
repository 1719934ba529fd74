#include "platform/TrustedFile.h"

#include "platform/FileEntry.h"
#include "platform/FileIdentity.h"
#include "platform/UserNames.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>

#include <aclapi.h>
#include <io.h>
#include <sddl.h>

#include <vector>
#else
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>
#endif

namespace Platform {

namespace {

QString otherOwner()
{
    return QStringLiteral("файл принадлежит другому пользователю");
}

#ifdef Q_OS_WIN
QString sidText(PSID sid)
{
    LPWSTR text = nullptr;
    if (!sid || !IsValidSid(sid) || !ConvertSidToStringSidW(sid, &text))
        return QString();
    const QString out = QString::fromWCharArray(text);
    LocalFree(text);
    return out;
}

// The owner's SID as text, of the file at path or of the file open as handle; empty when the
// system tells none.
QString ownerSidOf(const QString &path)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    if (GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
            nullptr, nullptr, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return QString();
    const QString out = sidText(owner);
    LocalFree(descriptor);
    return out;
}

QString ownerSidOf(HANDLE handle)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
            nullptr, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return QString();
    const QString out = sidText(owner);
    LocalFree(descriptor);
    return out;
}

QString currentUserSid()
{
    QString out;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return out;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<char> user(size);
    if (size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size))
        out = sidText(reinterpret_cast<TOKEN_USER *>(user.data())->User.Sid);
    CloseHandle(token);
    return out;
}

// The SID the account database (the domain's, where there is one) gives a login; none for a
// login it does not know.
std::optional<QString> loginSid(const QString &login)
{
    const std::wstring name = login.toStdWString();
    DWORD sidSize = 0;
    DWORD domainSize = 0;
    SID_NAME_USE use = SidTypeUnknown;
    LookupAccountNameW(nullptr, name.c_str(), nullptr, &sidSize, nullptr, &domainSize, &use);
    if (login.isEmpty() || sidSize == 0)
        return std::nullopt;
    std::vector<BYTE> sid(sidSize);
    std::vector<wchar_t> domain(size_t(domainSize) + 1);
    if (!LookupAccountNameW(
            nullptr, name.c_str(), sid.data(), &sidSize, domain.data(), &domainSize, &use))
        return std::nullopt;
    const QString text = sidText(sid.data());
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The folder's rights let nobody but its owner replace a file there, so the look at the path is
// the look at the file read.
bool ownedByUserOrAdministrators(const QString &path)
{
    return ownerIsUserOrAdministrators(ownerSidOf(path), currentUserSid());
}
#else
// Whether a file of another user than the one reading is a teacher's: the folder is one an
// administrator prepared for the teachers' group (setgid and sticky, so that nobody but its
// owner replaces it), the file is in that group and has no other name, and its owner is a
// member.
bool ofGroupMember(const QString &path, const struct stat &file, GroupMembers &members)
{
    struct stat folder = {};
    constexpr mode_t Prepared = S_ISGID | S_ISVTX;
    return file.st_nlink == 1
        && ::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) == 0
        && (folder.st_mode & Prepared) == Prepared && file.st_gid == folder.st_gid
        && members.isMember(file.st_uid, folder.st_gid);
}
#endif

} // namespace

bool GroupMembers::isMember(uint user, uint group)
{
#ifdef Q_OS_WIN
    Q_UNUSED(user)
    Q_UNUSED(group)
    return false;
#else
    const auto known = m_known.find({ user, group });
    if (known != m_known.end())
        return known->second;
    bool member = false;
    if (const passwd *pw = ::getpwuid(uid_t(user))) {
        // Every group of the owner's, their own and those the group database lists them in.
        std::vector<gid_t> groups(64);
        int count = int(groups.size());
        if (::getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count) < 0) {
            groups.resize(size_t(std::max(count, 0)));
            if (count <= 0 || ::getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count) < 0)
                count = 0;
        }
        groups.resize(size_t(std::max(count, 0)));
        member = std::find(groups.begin(), groups.end(), gid_t(group)) != groups.end();
    }
    m_known[{ user, group }] = member;
    return member;
#endif
}

TrustedRead readTrusted(const QString &path, qint64 cap, GroupMembers *members)
{
    TrustedRead out;
#ifdef Q_OS_WIN
    Q_UNUSED(members)
    out.read = readCapped(path, cap, Links::Refuse);
    if (out.read.ok() && !ownedByUserOrAdministrators(path)) {
        out.distrust = otherOwner();
        out.read = {};
    }
#else
    // The owner and the rights are those of the file opened here; the file read after must be
    // the same one (its identity), so that nothing swapped in between is believed. A file not
    // believed is not read: a student may plant many, each as large as the cap.
    const std::unique_ptr<QFile> file = openRegularFile(path);
    struct stat info = {};
    if (file && ::fstat(file->handle(), &info) == 0) {
        if (info.st_uid != ::geteuid() && info.st_uid != 0
            && !(members && ofGroupMember(path, info, *members)))
            out.distrust = otherOwner();
        else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            out.distrust = QStringLiteral("файл могут менять другие пользователи");
        if (!out.distrust.isEmpty())
            return out;
    }
    out.read = readCapped(path, cap, Links::Refuse);
    if (out.read.ok() && (!file || out.read.identity != fileIdentity(*file)))
        out.distrust = QStringLiteral("файл заменили, пока его читали");
#endif
    return out;
}

bool isOwnFile(const QString &path)
{
#ifdef Q_OS_WIN
    return entryKind(path) == EntryKind::Regular && ownedByUserOrAdministrators(path);
#else
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode)
        && info.st_uid == ::geteuid() && info.st_nlink == 1;
#endif
}

bool isOwnOpenFile(const QFile &file)
{
#ifdef Q_OS_WIN
    // A handle of this process's own, for as long as the file stays open.
    const auto handle = HANDLE(_get_osfhandle(file.handle()));
    BY_HANDLE_FILE_INFORMATION info = {};
    return file.handle() >= 0 && handle != INVALID_HANDLE_VALUE
        && GetFileInformationByHandle(handle, &info) && info.nNumberOfLinks == 1
        && ownerIsUserOrAdministrators(ownerSidOf(handle), currentUserSid());
#else
    struct stat st = {};
    return ::fstat(file.handle(), &st) == 0 && st.st_uid == ::geteuid() && st.st_nlink == 1;
#endif
}

bool ownerIsUserOrAdministrators(const QString &ownerSid, const QString &userSid)
{
    // The Administrators group, the same SID on every Windows computer.
    const QLatin1String administrators("S-1-5-32-544");
    return !ownerSid.isEmpty() && (ownerSid == userSid || ownerSid == administrators);
}

std::optional<bool> LoginOwners::owns(const QString &login, const QString &path)
{
    auto it = m_logins.constFind(login);
#ifdef Q_OS_WIN
    if (it == m_logins.cend())
        it = m_logins.insert(login, loginSid(login));
    if (!*it)
        return std::nullopt;
    // An owner the system does not tell (a file that hides it) is nobody's.
    return ownerIsUserOrAdministrators(ownerSidOf(path), **it);
#else
    if (it == m_logins.cend())
        it = m_logins.insert(login, userIdOf(login));
    if (!*it)
        return std::nullopt;
    return QFileInfo(path).ownerId() == **it;
#endif
}

} // namespace Platform
