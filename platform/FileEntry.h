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

} // namespace Platform
