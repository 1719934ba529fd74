#include "platform/Platform.h"

#include "platform/FileEntry.h"
#include "platform/LockRecord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QStandardPaths>

#include <cstdlib>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Platform {

QString defaultCatalogueFolder(MakeFolder make)
{
#ifdef Q_OS_WIN
    Q_UNUSED(make);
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
    if (make == MakeFolder::Yes && !QDir().mkpath(dir))
        return QString();
    return dir;
#endif
}

QStringList dropRelativeXdgPaths()
{
    QStringList dropped;
#ifndef Q_OS_WIN // Windows reads none of them
    for (const char *name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR" }) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty() && !value.startsWith(QLatin1Char('/'))) {
            qunsetenv(name);
            dropped << QLatin1String(name);
        }
    }
#endif
    return dropped;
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
    return DataPathLookup().resolve(path);
}

struct DataPathLookup::Private
{
#ifndef Q_OS_WIN
    // By the path as walked, which names each folder one way: whether it exists, and its names
    // by their case folding (the first in the listing's order for each).
    using Names = QHash<QString, QString>;
    QHash<QString, bool> existing;
    QHash<QString, Names> folders;

    bool exists(const QString &path)
    {
        auto known = existing.constFind(path);
        if (known == existing.cend())
            known = existing.insert(path, QFileInfo::exists(path));
        return known.value();
    }

    const Names &namesIn(const QString &folder)
    {
        auto known = folders.constFind(folder);
        if (known == folders.cend()) {
            Names names;
            const QStringList entries = QDir(folder).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString &entry : entries) {
                const QString folded = entry.toCaseFolded();
                if (!names.contains(folded))
                    names.insert(folded, entry);
            }
            known = folders.insert(folder, names);
        }
        return known.value();
    }
#endif
};

DataPathLookup::DataPathLookup()
    : d(std::make_unique<Private>())
{ }

DataPathLookup::~DataPathLookup() = default;

QString DataPathLookup::resolve(const QString &path)
{
#ifdef Q_OS_WIN
    // Looking up a longer path costs minutes under Wine (a million characters from a hostile
    // list or test file) and can only fail: such a path names nothing.
    return path.size() > Paths::MaxLength ? QString() : path;
#else
    QString normal = path;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (normal.isEmpty() || QFileInfo::exists(normal))
        return normal;
    // A path longer than Paths::MaxLength names no file the system can open, and the walk below
    // costs time with every component: a path of a million characters from a hostile list or
    // test file would stall the program.
    if (normal.size() > Paths::MaxLength)
        return normal;
    // Walk the components, matching each one case-insensitively where the exact name is absent.
    // A folder's "." is the folder; ".." after a name is left to the system, which alone knows
    // where it leads through a symbolic link: such a path is opened as it stands. So the walked
    // path names each folder one way, and what the walk learnt serves every later path.
    const bool absolute = normal.startsWith(QLatin1Char('/'));
    const QStringList parts = normal.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    bool named = false;
    for (const QString &part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..") && named)
            return normal;
        const QString exact = QDir(current).filePath(part);
        if (part == QLatin1String("..") || d->exists(exact)) {
            current = exact;
            named = named || part != QLatin1String("..");
            continue;
        }
        const QString found = d->namesIn(current).value(part.toCaseFolded());
        if (found.isEmpty())
            return normal;
        current = QDir(current).filePath(found);
        named = true;
    }
    if (!absolute && current.startsWith(QLatin1String("./")))
        current.remove(0, 2);
    return current;
#endif
}

namespace {

#ifndef Q_OS_WIN
// A folder no other user can put anything in: a folder itself, not a symbolic link to one,
// owned by this user and open to nobody else (mode 0700).
bool isPrivateFolder(const QString &path)
{
    struct stat info = {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 0777) == 0700;
}

// $XDG_RUNTIME_DIR when it is private; else a folder of this user's own in the temporary
// folder, "erudan-<uid>", made when missing. Empty when neither is private: a folder another
// user made first under that name is not used, nor is Qt's fallback, which then ends in the
// temporary folder shared by all users.
QString privateLockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.startsWith(QLatin1Char('/')) && isPrivateFolder(runtime))
        return runtime;
    const QString own
        = QDir::tempPath() + QStringLiteral("/erudan-") + QString::number(::geteuid());
    const QByteArray ownName = QFile::encodeName(own);
    // Made here, it is ours; the mode is set again because the umask may have narrowed it.
    if (::mkdir(ownName.constData(), 0700) == 0)
        ::chmod(ownName.constData(), 0700);
    return isPrivateFolder(own) ? own : QString();
}
#endif

QString lockFolder()
{
#ifdef Q_OS_WIN
    // Qt's runtime location on Windows is the home folder itself; the temporary folder (%TMP%)
    // is the user's own as well, and out of sight.
    return QDir::tempPath();
#else
    return privateLockFolder();
#endif
}

// Only a regular file (or none) can be a lock. A folder or anything else in its place, even a
// symbolic link in a private folder, is never followed or removed: the program then starts
// without the check.
bool mayHoldLock(const QString &path)
{
    const EntryKind kind = entryKind(path);
    return kind == EntryKind::Missing || kind == EntryKind::Regular;
}

// A lock file left read-only (by a copy run under another umask, or a restored backup) is made
// writable again: QLockFile takes over a stale lock only through opening it for writing, which
// without root fails on a read-only file, so that no copy would ever start again.
void makeLockWritable(const QString &path)
{
    QFile file(path);
    const QFileDevice::Permissions mode = file.permissions();
    if (file.exists() && !(mode & QFileDevice::WriteOwner))
        file.setPermissions(mode | QFileDevice::WriteOwner);
}

} // namespace

struct SingleInstance::Private
{
    QString path;
    std::unique_ptr<QLockFile> lock;
    bool checked = false;
};

SingleInstance::SingleInstance()
    : d(std::make_unique<Private>())
{
    const QString dir = lockFolder();
    if (!dir.isEmpty())
        d->path = dir + QStringLiteral("/erudan.lock");
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    // No private place for the lock, or something else in its place: rather than not at all,
    // the program starts without the single-copy check.
    if (d->path.isEmpty() || !mayHoldLock(d->path))
        return true;
    makeLockWritable(d->path);
    d->lock = std::make_unique<QLockFile>(d->path);
    // tryLock takes over a lock whose owner no longer runs (a crashed copy). The time-based
    // staleness is off so that a long-running copy is never mistaken for a dead one.
    d->lock->setStaleLockTime(0);
    if (d->lock->tryLock(0)) {
        d->checked = true;
        return true;
    }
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
    if (d->lock->getLockInfo(&pid, &host, &app)) {
        // A lock naming this very process was left by a copy that ended uncleanly and whose pid
        // the system has given to this one (Wine gives the first process of every session the
        // same pid). QLockFile takes it for held, and the program would never start again. A
        // lock this process really holds is safe: its native lock keeps it from being removed.
        const bool ours = pid == QCoreApplication::applicationPid()
            && (host.isEmpty() || host == lockHostName());
        if (!ours)
            return false;
        d->checked = d->lock->removeStaleLockFile() && d->lock->tryLock(0);
        return d->checked;
    }
    const QDateTime written = QFileInfo(d->path).lastModified();
    if (!written.isValid() || std::abs(written.secsTo(QDateTime::currentDateTime())) < 10)
        return false;
    d->checked = d->lock->removeStaleLockFile() && d->lock->tryLock(0);
    return d->checked;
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

bool SingleInstance::checked() const
{
    return d->checked;
}

} // namespace Platform
