#include "platform/JournalAppend.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <sys/file.h>
#endif

namespace Platform {

namespace {

void set(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// An exclusive lock of an open file, waited for up to two seconds.
class FileLock
{
public:
    explicit FileLock(QFile &file)
        : m_fd(file.handle())
    {
        QDeadlineTimer deadline(2000);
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
        return m_fd >= 0
            && LockFileEx(
                nativeHandle(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
    }
#else
    bool tryLock()
    {
        return m_fd >= 0 && flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
#endif
    int m_fd = -1;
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

} // namespace

bool appendJournal(
    const QString &path, const QByteArray &line, const JournalLines &form, QString *error)
{
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
        set(error, QStringLiteral("папки нет"));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered)) {
        set(error, file.errorString());
        return false;
    }
    // Copies of the program on one computer under one login share the file: the lock keeps a
    // copy from taking the line another is writing for a torn one. The system drops it when
    // its holder dies, so a kill leaves no lock behind.
    const FileLock lock(file);
    if (!lock.held()) {
        set(error, QStringLiteral("файл журнала занят другой копией программы"));
        return false;
    }
    QByteArray bytes;
    qint64 size = file.size();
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

} // namespace Platform
