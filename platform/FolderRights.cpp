#include "platform/FolderRights.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FolderRights {

#ifndef Q_OS_WIN
namespace {

QString failure(const QString &what, const QString &path)
{
    return QStringLiteral("%1 «%2»: %3")
        .arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

// Sets group and mode on the entry itself, opened without following a link, so that a link (or a
// hard link) put in place of a folder or a file cannot hand its target to the group.
QString give(const QString &path, gid_t group, mode_t mode, bool folder,
    uid_t owner = static_cast<uid_t>(-1))
{
    const QByteArray name = QFile::encodeName(path);
    // A device is not even opened (opening one may act on it).
    struct stat seen
    {
    };
    if (!folder && (::lstat(name.constData(), &seen) != 0 || !S_ISREG(seen.st_mode)))
        return {};
    const int fd = ::open(name.constData(),
        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        return failure(
            folder ? QStringLiteral("Не открыта папка") : QStringLiteral("Не открыт файл"), path);
    struct stat st
    {
    };
    QString error;
    if (::fstat(fd, &st) != 0)
        error = failure(QStringLiteral("Не прочитаны сведения о"), path);
    else if (!folder && (!S_ISREG(st.st_mode) || st.st_nlink != 1))
        error.clear(); // not a plain file, or a second name of one elsewhere: left as it is
    else if (::fchown(fd, owner, group) != 0)
        error = failure(QStringLiteral("Не сменена группа"), path);
    else if (::fchmod(fd, mode) != 0)
        error = failure(QStringLiteral("Не сменены права"), path);
    ::close(fd);
    return error;
}

} // namespace
#endif

Outcome prepare(const QString &group, const QString &catalogue, const QString &journal)
{
    Outcome outcome;
#ifdef Q_OS_WIN
    Q_UNUSED(group);
    Q_UNUSED(catalogue);
    Q_UNUSED(journal);
    outcome.message = QStringLiteral("В Windows права на папки задаёт программа установки");
#else
    const QByteArray groupName = group.toLocal8Bit();
    const struct group *entry = ::getgrnam(groupName.constData());
    if (entry == nullptr) {
        outcome.message = QStringLiteral("Нет группы «%1»").arg(group);
        return outcome;
    }
    const gid_t gid = entry->gr_gid;
    QString error = give(catalogue, gid, CatalogueMode, true);
    if (error.isEmpty()) {
        const QStringList files = QDir(catalogue).entryList(
            QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
        for (const QString &file : files) {
            error = give(QDir(catalogue).filePath(file), gid, CatalogueFileMode, false);
            if (!error.isEmpty())
                break;
        }
    }
    if (error.isEmpty())
        error = give(journal, gid, JournalMode, true);
    if (error.isEmpty()) {
        // The class's live status files: a folder of the administrator's own, made now, since
        // the student whose program made it first would own it, and the owner of a sticky folder
        // may delete or replace any file in it, or take the folder from the others.
        const QString live = QDir(journal).filePath(QStringLiteral("live"));
        if (::mkdir(QFile::encodeName(live).constData(), 0700) != 0 && errno != EEXIST)
            error = failure(QStringLiteral("Не создана папка"), live);
        else
            error = give(live, gid, JournalMode, true, ::geteuid());
    }
    outcome.done = error.isEmpty();
    outcome.message = error;
#endif
    return outcome;
}

} // namespace FolderRights
