#pragma once

#include "platform/CappedRead.h"

#include <QHash>
#include <QString>

#include <map>
#include <optional>
#include <utility>

class QFile;

// Reading a file of the teacher's own in a folder the class may write: what it says is
// believed only when nobody but the teacher (or the administrator) could have put it there.
namespace Platform {

struct TrustedRead
{
    CappedRead read; // as readCapped reads it, links refused; not read at all when distrusted
    // Why the file is not believed, in Russian, to follow "не принят: " ("файл
    // принадлежит другому пользователю"); empty when it is, or when it was not read.
    QString distrust;
    bool ok() const { return read.ok() && distrust.isEmpty(); }
};

// Who besides the user reading and root may have written a file that is believed: on Unix the
// members of the folder's group, where an administrator gave the folder to the teachers' group
// as FolderRights does (setgid and sticky: every file made there gets the folder's group, so the
// group of a file says nothing, but its owner does: a student is no member). Each owner is
// looked up once, however many files a student plants.
class GroupMembers
{
public:
    bool isMember(uint user, uint group);

private:
    std::map<std::pair<uint, uint>, bool> m_known;
};

// The file at path when it is a regular file itself, of the user reading or of root, and
// writable by nobody else (on Unix, looked at on the file opened, and the file read checked to
// be that one); on Windows, when its owner is the user reading or the Administrators. With
// members, on Unix, also a file of a member of the folder's group as GroupMembers tells, when
// it has no other name (one hard link).
TrustedRead readTrusted(const QString &path, qint64 cap, GroupMembers *members = nullptr);

// Whether the file at path itself (no link followed) is a regular file this user may go on
// writing as their own: on Unix of this user, with no other name; on Windows owned by this user
// or the Administrators.
bool isOwnFile(const QString &path);

// The same for the file open here, looked at on the open file itself: on Unix of this user with
// no other name; on Windows owned by this user or the Administrators, with no other name.
bool isOwnOpenFile(const QFile &file);

// The owner rule of Windows, on SIDs in their text form ("S-1-5-21-…"): a file is taken as a
// user's when its owner is that user or the Administrators (the owner of what an administrator
// makes with rights raised). An owner that the system did not tell is nobody's.
bool ownerIsUserOrAdministrators(const QString &ownerSid, const QString &userSid);

// Whether files were written by the logins they name, as their owners tell it: on Unix the
// owner is the login's user id; on Windows the login's SID or the Administrators'. Each login
// is looked up once: a class's logins do not change in a lesson, and the database may be a
// network's.
class LoginOwners
{
public:
    // Whether the file at path is owned by login as above; none where the system does not know
    // the login. A file whose owner the system does not tell is nobody's.
    std::optional<bool> owns(const QString &login, const QString &path);

private:
#ifdef Q_OS_WIN
    QHash<QString, std::optional<QString>> m_logins; // login: its SID, as text
#else
    QHash<QString, std::optional<uint>> m_logins; // login: its user id
#endif
};

} // namespace Platform
