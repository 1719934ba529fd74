#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTime>

#include <cstdlib>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace Platform {

namespace {
// The longest path the system opens (PATH_MAX on Linux).
constexpr qsizetype MaxPathLength = 4096;
} // namespace

QString windowsDirectory()
{
#ifdef Q_OS_WIN
    char buffer[MAX_PATH + 1] = {};
    const UINT n = GetWindowsDirectoryA(buffer, MAX_PATH);
    if (n == 0 || n > MAX_PATH)
        return QString();
    return QString::fromLocal8Bit(buffer, int(n)).trimmed();
#else
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return QString();
    const QString dir = base + QStringLiteral("/erudan");
    if (!QDir().mkpath(dir))
        return QString();
    return dir;
#endif
}

QChar pathSeparator()
{
#ifdef Q_OS_WIN
    return QLatin1Char('\\');
#else
    return QLatin1Char('/');
#endif
}

QString executableDirectory()
{
    return QCoreApplication::applicationDirPath();
}

bool setCurrentDirectory(const QString &path)
{
    return QDir::setCurrent(path);
}

QString sampleTestsDirectory()
{
    const QDir exe(executableDirectory());
    QStringList candidates = { exe.filePath(QStringLiteral("../share/erudan/examples")),
        exe.filePath(QStringLiteral("examples")) };
#ifdef ERUDAN_SOURCE_EXAMPLES_DIR
    candidates << QStringLiteral(ERUDAN_SOURCE_EXAMPLES_DIR);
#endif
    for (const QString &candidate : std::as_const(candidates)) {
        const QDir dir(candidate);
        if (!dir.entryList({ QStringLiteral("*.tst"), QStringLiteral("*.TST") }, QDir::Files)
                 .isEmpty())
            return dir.canonicalPath();
    }
    return QString();
}

double secondsSinceMidnight()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

void endProcessNow(int status)
{
#ifdef Q_OS_WIN
    ExitProcess(UINT(status));
#else
    ::_exit(status);
#endif
}

QString resolveDataPath(const QString &path)
{
#ifdef Q_OS_WIN
    return path;
#else
    QString normal = path;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (normal.isEmpty() || QFileInfo::exists(normal))
        return normal;
    // No longer path can name a file, and the walk below costs time with every component: a
    // path of a million characters from a hostile list or test file would stall the program.
    if (normal.size() > MaxPathLength)
        return normal;
    // Walk the components, matching each one case-insensitively where the exact name is absent.
    const bool absolute = normal.startsWith(QLatin1Char('/'));
    const QStringList parts = normal.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    for (const QString &part : parts) {
        const QString exact = QDir(current).filePath(part);
        if (part == QLatin1String(".") || part == QLatin1String("..")
            || QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        const QStringList entries
            = QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                      | QDir::NoDotAndDotDot);
        QString found;
        for (const QString &entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                found = entry;
                break;
            }
        }
        if (found.isEmpty())
            return normal;
        current = QDir(current).filePath(found);
    }
    if (!absolute && current.startsWith(QLatin1String("./")))
        current.remove(0, 2);
    return current;
#endif
}

struct SingleInstance::Private
{
    QString path;
    std::unique_ptr<QLockFile> lock;
};

SingleInstance::SingleInstance()
    : d(std::make_unique<Private>())
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    d->path = dir + QStringLiteral("/erudan.lock");
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    d->lock = std::make_unique<QLockFile>(d->path);
    // tryLock takes over a lock whose owner no longer runs (a crashed copy). The time-based
    // staleness is off so that a long-running copy is never mistaken for a dead one.
    d->lock->setStaleLockTime(0);
    if (d->lock->tryLock(0))
        return true;
    // LockFailedError: a running copy holds the lock. Any other error means the lock cannot be
    // written at all; that must not keep the program from starting.
    if (d->lock->error() != QLockFile::LockFailedError)
        return true;
    // A lock file that names no owner (cut short by a crash or a full disk) is never taken
    // over by tryLock, and would keep every later copy from starting without a word. A running
    // copy writes its record as it creates the file, so such a file is only trusted while new.
    qint64 pid = 0;
    QString host;
    QString app;
    if (d->lock->getLockInfo(&pid, &host, &app))
        return false;
    const QDateTime written = QFileInfo(d->path).lastModified();
    if (!written.isValid() || std::abs(written.secsTo(QDateTime::currentDateTime())) < 10)
        return false;
    return d->lock->removeStaleLockFile() && d->lock->tryLock(0);
}

void SingleInstance::release()
{
    if (d->lock)
        d->lock->unlock();
}

QString SingleInstance::lockPath() const
{
    return d->path;
}

} // namespace Platform
