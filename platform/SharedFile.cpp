#include "platform/SharedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_WIN
#include <QSaveFile>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Platform {

namespace {

bool refuse(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool replaceInSubfolder(const QString &folder, const QString &subfolder, const QString &name,
    const QByteArray &bytes, QString *error)
{
    if (!QFileInfo(folder).isDir())
        return refuse(
            error, QStringLiteral("нет папки «%1»").arg(QDir::toNativeSeparators(folder)));
    const QString sub = QDir(folder).filePath(subfolder);
    const QString path = QDir(sub).filePath(name);
    const QString notFolder = QStringLiteral("«%1» — не папка").arg(subfolder);
#ifdef Q_OS_WIN
    const QFileInfo info(sub);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return refuse(error, notFolder);
    if (!info.exists() && !QDir().mkdir(sub))
        return refuse(error, QStringLiteral("нельзя создать папку «%1»").arg(subfolder));
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return refuse(error, file.errorString());
    return true;
#else
    const QByteArray subName = QFile::encodeName(sub);
    struct stat st = {};
    if (::lstat(subName.constData(), &st) != 0) {
        struct stat parent = {};
        // With the folder's rights, so that each user of the class writes there and, with its
        // sticky bit, none replaces another's file.
        if (errno != ENOENT || ::stat(QFile::encodeName(folder).constData(), &parent) != 0
            || (::mkdir(subName.constData(), 0700) != 0 && errno != EEXIST)
            || ::lstat(subName.constData(), &st) != 0) {
            return refuse(error,
                QStringLiteral("нельзя создать папку «%1»: ").arg(subfolder)
                    + QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (S_ISDIR(st.st_mode) && st.st_uid == geteuid())
            ::chmod(subName.constData(), parent.st_mode & 07777);
    }
    if (!S_ISDIR(st.st_mode))
        return refuse(error, notFolder);
    // A name nobody can guess: one made in advance would otherwise stop every write.
    const QByteArray temp = QFile::encodeName(
        QDir(sub).filePath(QStringLiteral(".%1.%2.tmp")
                               .arg(name)
                               .arg(QRandomGenerator::system()->generate64(), 0, 16)));
    const int fd
        = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0640);
    if (fd < 0)
        return refuse(error, QString::fromLocal8Bit(std::strerror(errno)));
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed
        || ::rename(temp.constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(temp.constData());
        return refuse(error, why);
    }
    return true;
#endif
}

} // namespace Platform
