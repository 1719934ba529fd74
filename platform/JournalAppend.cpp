#include "platform/JournalAppend.h"

#include "platform/CappedRead.h"
#include "platform/FileEntry.h"
#include "platform/FileIdentity.h"
#include "platform/InPlaceRewrite.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <memory>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Platform {

namespace {

void set(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// How long an append waits for another copy, or for a rewrite, to let the file go.
constexpr int LockWaitMs = 2000;

#ifdef Q_OS_WIN
// The largest journal file an append finishes an interrupted rewrite of, as large as the view
// reads one.
constexpr qint64 LargestRewritten = 512LL * 1024 * 1024;

// How long the view waits for an append or a rewrite to let the file go before it reads.
constexpr int ReadLockWaitMs = 100;
#endif

// A lock of an open file, waited for until the deadline: exclusive for a writer; shared for a
// reader, which keeps writers out and lets other readers in.
class FileLock
{
public:
    enum class Mode { Exclusive, Shared };

    FileLock(QFile &file, QDeadlineTimer deadline, Mode mode = Mode::Exclusive)
        : m_fd(file.handle())
        , m_mode(mode)
    {
        while (!(m_held = tryLock()) && !deadline.hasExpired())
            QThread::msleep(2);
    }
    ~FileLock()
    {
        if (!m_held)
            return;
#ifdef Q_OS_WIN
        OVERLAPPED at = lockPlace();
        UnlockFileEx(nativeHandle(), 0, 1, 0, &at);
#else
        flock(m_fd, LOCK_UN);
#endif
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    bool held() const
    {
        return m_held;
    }

private:
#ifdef Q_OS_WIN
    HANDLE nativeHandle() const
    {
        return HANDLE(_get_osfhandle(m_fd));
    }
    // One byte far past any end of file: locking it keeps the data itself open to readers.
    static OVERLAPPED lockPlace()
    {
        OVERLAPPED at = {};
        at.Offset = 0xFFFFFFFE;
        at.OffsetHigh = 0x7FFFFFFF;
        return at;
    }
    bool tryLock()
    {
        OVERLAPPED at = lockPlace();
        const DWORD how = LOCKFILE_FAIL_IMMEDIATELY
            | (m_mode == Mode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : DWORD(0));
        return m_fd >= 0 && LockFileEx(nativeHandle(), how, 0, 1, 0, &at);
    }
#else
    bool tryLock()
    {
        return m_fd >= 0
            && flock(m_fd, (m_mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
    }
#endif
    int m_fd = -1;
    Mode m_mode;
    bool m_held = false;
};

// What to do with what follows the last line end of a file before a line is appended: a kill
// can cut a write short (the system copies a long write page by page and stops at a fatal
// signal), leaving part of a line, which the form does not read as whole; a whole last line
// merely lacks its end (a hand edit).
enum class Tail { Clean, NeedsEnd, NeedsNewline, Torn };

Tail tailOf(QFile &file, qint64 size, const JournalLines &form, qint64 &tailStart)
{
    tailStart = size;
    if (size == 0)
        return Tail::Clean;
    const qint64 window = qMin<qint64>(size, form.maxLineBytes + 2);
    if (!file.seek(size - window))
        return Tail::Clean;
    const QByteArray last = file.read(window);
    if (last.endsWith('\n'))
        return Tail::Clean;
    const qsizetype nl = last.lastIndexOf('\n');
    tailStart = size - window + nl + 1;
    QByteArrayView line(last.constData() + nl + 1, last.size() - nl - 1);
    const bool cr = line.endsWith('\r');
    if (cr)
        line.chop(1);
    // A line longer than any written (the window holds no line end before it) is no write cut
    // short but someone else's line: it is kept and ended, so that the next line stands on its
    // own.
    if (line.size() <= form.maxLineBytes && !form.whole(line))
        return Tail::Torn;
    return cr ? Tail::NeedsNewline : Tail::NeedsEnd;
}

// Whether the file opened is still the one at its path: a rewrite puts a new file in its place
// while holding the lock, and an append that waited for it must write to the new one.
bool stillAtPath(const QFile &file, const QString &path)
{
    return fileIdentity(file) == pathIdentity(path);
}

// Opens a journal file of this user's for appending, made when missing; null with a reason when
// the path holds anything else.
std::unique_ptr<QFile> openOwnJournal(const QString &path, QString *error)
{
    auto file = std::make_unique<QFile>(path);
#ifdef Q_OS_WIN
    // A link there is a shortcut file of its own or a reparse point, refused as a reader
    // refuses it; the file's owner is left to the folder's rights.
    if (entryKind(path) == EntryKind::Link) {
        set(error, QStringLiteral("на месте файла журнала ссылка"));
        return nullptr;
    }
    // While a rewrite puts a new file in this one's place, Windows refuses to open it (a
    // sharing violation) for a moment: an existing file is tried again for a while.
    const QDeadlineTimer busy(250);
    while (!file->open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered)) {
        if (busy.hasExpired() || !QFileInfo::exists(path)) {
            set(error, file->errorString());
            return nullptr;
        }
        QThread::msleep(2);
    }
    return file;
#else
    const QByteArray name = QFile::encodeName(path);
    constexpr int flags = O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    bool made = true;
    int fd = ::open(name.constData(), flags | O_CREAT | O_EXCL, 0640);
    if (fd < 0 && errno == EEXIST) {
        made = false;
        fd = ::open(name.constData(), flags);
    }
    if (fd < 0) {
        set(error,
            errno == ELOOP ? QStringLiteral("на месте файла журнала символьная ссылка")
                           : QString::fromLocal8Bit(::strerror(errno)));
        return nullptr;
    }
    struct stat info = {};
    QString refused;
    if (::fstat(fd, &info) != 0)
        refused = QString::fromLocal8Bit(::strerror(errno));
    else if (!S_ISREG(info.st_mode))
        refused = QStringLiteral("на месте файла журнала не обычный файл (канал, устройство или "
                                 "сокет)");
    else if (info.st_uid != ::geteuid())
        refused = QStringLiteral("файл журнала принадлежит другому пользователю");
    // No name at all (0) is a file replaced since it was opened, which the caller opens again.
    else if (info.st_nlink > 1)
        refused = QStringLiteral("у файла журнала есть другие имена (жёсткие ссылки)");
    if (!refused.isEmpty()) {
        ::close(fd);
        set(error, refused);
        return nullptr;
    }
    // The group and the mode are what the file should have; where the system refuses them (a
    // group the user is not in), the file is still written.
    bool asWished = true;
    if (made) {
        // The folder's group, as a folder with the setgid bit gives it, and exactly 0640,
        // whatever the umask took away.
        struct stat folder = {};
        if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) == 0
            && folder.st_gid != info.st_gid)
            asWished = ::fchown(fd, uid_t(-1), folder.st_gid) == 0;
        asWished = ::fchmod(fd, 0640) == 0 && asWished;
    } else if (info.st_mode & (S_IWGRP | S_IRWXO)) {
        // Written before files were made 0640: others lose what they could do with it.
        asWished = ::fchmod(fd, info.st_mode & 07740) == 0;
    }
    Q_UNUSED(asWished)
    // Writes to a regular file never wait; the flag only kept the open from waiting.
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0
        || !file->open(fd, QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered,
            QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        set(error, QStringLiteral("файл журнала не открывается для записи"));
        return nullptr;
    }
    return file;
#endif
}

// Whether a file's first bytes are those of a journal file (or of a start cut short).
bool beginsAsJournal(QFile &file, qint64 size, const QByteArray &fileStart)
{
    const qint64 length = qMin<qint64>(size, fileStart.size());
    return file.seek(0) && file.read(length) == fileStart.left(qsizetype(length));
}

// An open file locked for as long as it is held.
struct LockedFile
{
    std::unique_ptr<QFile> file;
    std::unique_ptr<FileLock> lock;
};

// Opens with open() and locks, again when the file was replaced while the lock was waited for;
// for as long as one lock is waited for in all.
template<class Open>
bool openLocked(const QString &path, Open open, LockedFile &out, QString *error)
{
    const QDeadlineTimer deadline(LockWaitMs);
    do {
        out.lock.reset();
        out.file = open();
        if (!out.file)
            return false;
        out.lock = std::make_unique<FileLock>(*out.file, deadline);
        if (!out.lock->held()) {
            set(error, QStringLiteral("файл журнала занят другой копией программы"));
            return false;
        }
        if (stillAtPath(*out.file, path))
            return true;
    } while (!deadline.hasExpired());
    set(error, QStringLiteral("файл журнала всё время заменяется"));
    return false;
}

} // namespace

bool appendJournal(
    const QString &path, const QByteArray &line, const JournalLines &form, QString *error)
{
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
        set(error, QStringLiteral("папки нет"));
        return false;
    }
    // Copies of the program on one computer under one login share the file: the lock keeps a
    // copy from taking the line another is writing for a torn one. The system drops it when
    // its holder dies, so a kill leaves no lock behind.
    LockedFile locked;
    if (!openLocked(
            path, [&] { return openOwnJournal(path, error); }, locked, error))
        return false;
    QFile &file = *locked.file;
#ifdef Q_OS_WIN
    // A rewrite in place that a power cut stopped is finished before anything is added to it.
    if (!finishInterruptedRewrite(file, path, LargestRewritten, error))
        return false;
#endif
    QByteArray bytes;
    qint64 size = file.size();
    if (!beginsAsJournal(file, size, form.fileStart)) {
        set(error, QStringLiteral("файл не начинается с заголовка журнала: это не файл журнала"));
        return false;
    }
    qint64 tailStart = size;
    switch (tailOf(file, size, form, tailStart)) {
    case Tail::Clean:
        break;
    case Tail::NeedsEnd:
        bytes = QByteArrayLiteral("\r\n");
        break;
    case Tail::NeedsNewline:
        bytes = QByteArrayLiteral("\n");
        break;
    case Tail::Torn:
        // The line whose write was cut short: it never counted, and it goes.
        if (!file.resize(tailStart)) {
            set(error, file.errorString());
            return false;
        }
        size = tailStart;
        break;
    }
    if (size == 0)
        bytes = form.fileStart;
    bytes += line;
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    if (!written) {
        set(error, file.errorString());
        return false;
    }
    return true;
}

bool rewriteJournal(const QString &path, qint64 cap, const JournalEdit &edit, QString *error)
{
    LockedFile locked;
    const auto open = [&]() -> std::unique_ptr<QFile> {
        std::unique_ptr<QFile> file = openRegularFile(path);
        if (!file)
            set(error,
                QStringLiteral("файл не прочитан: ")
                    + readCapped(path, cap, Links::Refuse).why(cap));
        return file;
    };
    if (!openLocked(path, open, locked, error))
        return false;
    QFile &file = *locked.file;
    if (file.size() > cap) {
        set(error, QStringLiteral("файл не прочитан: он больше %1 МБ").arg(cap >> 20));
        return false;
    }
#ifndef Q_OS_WIN
    // Another's file is not ours to replace: a folder with the sticky bit refuses the rename
    // anyway, and anywhere else the file would stop being its writer's.
    struct stat own = {};
    if (::geteuid() != 0 && ::fstat(file.handle(), &own) == 0 && own.st_uid != ::geteuid()) {
        set(error,
            QStringLiteral("удалять записи из чужого файла нельзя: файл принадлежит другому "
                           "пользователю"));
        return false;
    }
#endif
#ifdef Q_OS_WIN
    // Windows puts no new file in the place of one that is open, and the appends waiting for the
    // lock hold it open: the new bytes go over the old ones, with the lock held throughout.
    QFile writer(path);
    if (!writer.open(QIODevice::ReadWrite | QIODevice::Unbuffered)
        || fileIdentity(writer) != fileIdentity(file)) {
        set(error, QStringLiteral("файл журнала не открывается для записи"));
        return false;
    }
    if (!finishInterruptedRewrite(writer, path, cap, error))
        return false;
    const QByteArray old = writer.readAll();
    QByteArray changed;
    if (!edit(old, changed, error))
        return false;
    return rewriteInPlace(writer, path, old, changed, error);
#else
    const QByteArray bytes = file.readAll();
    QByteArray kept;
    if (!edit(bytes, kept, error))
        return false;
    QSaveFile out(path);
    // Unbuffered, so that a write cut short (a full disk) is seen before the commit.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || out.write(kept) != kept.size()) {
        set(error, out.errorString());
        return false;
    }
    // The file stays its writer's, with its rights: a teacher's delete must not make a
    // student's file the teacher's, which the student's next run could not append to. Only an
    // administrator can give a file away; anyone else deletes only in files that are theirs.
    struct stat old = {};
    if (::fstat(file.handle(), &old) == 0) {
        const bool owned = ::fchown(out.handle(), old.st_uid, old.st_gid) == 0;
        const bool moded = ::fchmod(out.handle(), old.st_mode & 07777) == 0;
        Q_UNUSED(owned)
        Q_UNUSED(moded)
    }
    if (!out.commit()) {
        set(error, out.errorString());
        return false;
    }
    return true;
#endif
}

CappedRead readJournal(const QString &path, qint64 cap)
{
#ifdef Q_OS_WIN
    // The side file's bytes, read as the journal file is; none when there is none.
    const QString sidePath = sideFileOf(path);
    const auto side = [&] {
        return entryKind(sidePath) == EntryKind::Regular
            ? readCapped(sidePath, 2 * cap + 64, Links::Refuse).bytes
            : QByteArray();
    };
    const auto settled = [cap](CappedRead read, const QByteArray &sideBytes) {
        if (read.ok()) {
            QByteArray bytes = asRewritten(read.bytes, sideBytes);
            if (bytes.size() <= cap)
                read.bytes = std::move(bytes);
        }
        return read;
    };
    // Held shared, the lock keeps every writer out while the file is read: only the side file of
    // a rewrite a power cut stopped can stand beside it then.
    QFile held(path);
    if (entryKind(path) == EntryKind::Regular && held.open(QIODevice::ReadOnly)) {
        const FileLock shared(held, QDeadlineTimer(ReadLockWaitMs), FileLock::Mode::Shared);
        if (shared.held())
            return settled(readCapped(path, cap, Links::Refuse), side());
    }
    // Held longer by a writer, which the window does not wait for: the side file is read before
    // and after the file, so that one that came or went meanwhile is seen and the file read again.
    CappedRead read;
    for (int tries = 0; tries < 3; ++tries) {
        const QByteArray before = side();
        read = readCapped(path, cap, Links::Refuse);
        if (side() == before)
            return settled(std::move(read), before);
    }
    return read;
#else
    return readCapped(path, cap, Links::Refuse);
#endif
}

} // namespace Platform
