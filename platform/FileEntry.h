#pragma once

#include <QFile>
#include <QString>

#include <memory>

// What stands at a path itself, never through a symbolic link: the shared catalogue folder may
// be written by anyone in the class, who could plant a link to a teacher's own file, a named
// pipe that blocks whoever opens it, or a device that never ends.
namespace Platform {

enum class EntryKind {
    Missing,
    Regular,
    Link, // a symbolic link (on Windows also a junction), whatever it points at
    Folder,
    Other, // a named pipe, a device, a socket
};

// lstat on Unix; on Windows the link and junction tests of QFileInfo.
EntryKind entryKind(const QString &path);

// Opens path for reading only when it is a regular file itself: a link is not followed
// (O_NOFOLLOW) and the opened file is checked (fstat), so that nothing swapped in after a look
// at the path is read; a named pipe is opened without waiting for a writer (O_NONBLOCK) and
// then refused. Null when the path is anything else or cannot be opened.
std::unique_ptr<QFile> openRegularFile(const QString &path);

// Opens path for reading when it is a regular file, or a link to one: a test may be anywhere
// and linked from anywhere. Like openRegularFile a named pipe is refused without waiting, and
// the file looked at is the one opened; with a single look at the path, since every test and
// every catalogue entry is opened so. Null for a path longer than the system opens.
std::unique_ptr<QFile> openFileToRead(const QString &path);

// A file opened as openFileToRead opens one, for a few small reads at given offsets (a
// picture's header): on Unix straight through the system, without QFile's own look at the
// file, as the checker reads the first bytes of every picture of every test.
class SmallReads
{
public:
    explicit SmallReads(const QString &path);
    ~SmallReads();
    SmallReads(const SmallReads &) = delete;
    SmallReads &operator=(const SmallReads &) = delete;

    bool isOpen() const;
    // Up to size bytes from offset on: fewer at the end of the file, none after an error.
    QByteArray readAt(qint64 offset, int size);
    // Whether a read failed (not merely ended at the end of the file).
    bool failed() const { return m_failed; }

private:
#ifdef Q_OS_WIN
    std::unique_ptr<QFile> m_file;
#else
    int m_fd = -1;
#endif
    bool m_failed = false;
};

// The first bytes of the file openFileToRead would open, read straight into buffer in one read,
// for a look at its start that needs no reader: the file is opened, looked at, read and closed,
// and nothing else. The bytes read (at most size), or -1 where openFileToRead gives null.
// fileSize, when given, receives the file's size as it was opened.
qint64 readFileStart(const QString &path, char *buffer, qint64 size, qint64 *fileSize = nullptr);

// The whole file openFileToRead would open, in one read, when it holds at most cap bytes. False,
// out empty, when it holds more, changes as it is read or cannot be opened: the caller then
// reads it the general way.
bool readSmallFile(const QString &path, qint64 cap, QByteArray &out);

} // namespace Platform
