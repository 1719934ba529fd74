/*
 * Turns the raw bytes of a file name into a path that opens the file, a printable name and a path
 * to its folder. On Linux the opening path goes through a descriptor, and m_descriptors holds each
 * one until the destructor closes it. The paths from resolve() are therefore good only while the
 * ByteNames object lives, and a caller keeps it until the last use.
 */
#include "checker/ByteName.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_LINUX
constexpr int FolderOnly = O_DIRECTORY;
#else
constexpr int FolderOnly = 0;
#endif

// The bytes as text, each byte that starts no character of the system's encoding as \xNN.
QString shownName(const QByteArray &bytes)
{
    QString shown;
    for (qsizetype i = 0; i < bytes.size();) {
        qsizetype length = 1;
        // Tries runs of 1 to 4 bytes and takes the shortest that comes back unchanged from
        // decoding and encoding. In UTF-8 the bytes 41 FF show as A\xff: 41 passes at length 1, FF
        // at no length.
        for (; length <= 4 && i + length <= bytes.size(); ++length) {
            const QByteArray part = bytes.mid(i, length);
            if (QFile::encodeName(QFile::decodeName(part)) == part)
                break;
        }
        if (length <= 4 && i + length <= bytes.size()) {
            shown += QFile::decodeName(bytes.mid(i, length));
            i += length;
        } else {
            shown += QStringLiteral("\\x%1").arg(uint(uchar(bytes.at(i))), 2, 16, QLatin1Char('0'));
            ++i;
        }
    }
    return shown;
}

} // namespace

ByteNames::~ByteNames()
{
#ifdef Q_OS_LINUX
    for (int fd : m_descriptors)
        ::close(fd);
#endif
}

bool ByteNames::needed(const QByteArray &bytes)
{
    return QFile::encodeName(QFile::decodeName(bytes)) != bytes;
}

QString ByteNames::throughDescriptor(const QByteArray &bytes, int flags)
{
#ifdef Q_OS_LINUX
    // Not blocking: opening a named pipe would wait for a writer; the loader refuses it anyway.
    const int fd = ::open(bytes.constData(), flags | O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return QString();
    m_descriptors.append(fd);
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
#else
    Q_UNUSED(bytes);
    Q_UNUSED(flags);
    return QString();
#endif
}

ByteName ByteNames::resolve(const QByteArray &bytes)
{
    ByteName name;
    name.shown = shownName(bytes);
    name.open = throughDescriptor(bytes, 0);
#ifdef Q_OS_LINUX
    struct stat info = {};
    name.link = ::lstat(bytes.constData(), &info) == 0 && S_ISLNK(info.st_mode);
#endif
    if (name.open.isEmpty())
        name.open = QFile::decodeName(bytes);
    const qsizetype slash = bytes.lastIndexOf('/');
    if (slash < 0) {
        name.folder = QStringLiteral("./");
    } else {
        const QByteArray folder = bytes.left(slash + 1);
        if (!needed(folder)) {
            name.folder = QFile::decodeName(folder);
        } else {
            const QString reached = throughDescriptor(folder, FolderOnly);
            // The slash lets a file name be appended directly. With no descriptor the folder stays
            // empty, not a lone "/", which would name the root.
            name.folder = reached.isEmpty() ? QString() : reached + QLatin1Char('/');
        }
    }
    return name;
}
