#pragma once

#include <QByteArray>
#include <QString>

// Reading a whole file that someone else may have put there (a question file handed over, the
// pictures beside it): only a regular file is read, opened without waiting (a named pipe is
// refused, not waited on) and checked once open (fstat), and never more than a cap, since a
// file of /proc names its size as 0 and never ends.
namespace Platform {

struct CappedRead
{
    enum class Status { Ok, Missing, Link, Folder, NotRegular, TooLarge, Unreadable };

    Status status = Status::Missing;
    QByteArray bytes; // the whole file when Ok, else empty

    bool ok() const { return status == Status::Ok; }
    // Why the file was not read, in Russian, to follow "не прочитан: " ("это папка, а не
    // файл", "он больше 32 МБ"); empty when it was.
    QString why(qint64 cap) const;
};

// Whether a symbolic link at the path itself is read through (the input named on a command
// line) or refused (a file that only its name in another file points at).
enum class Links { Follow, Refuse };

CappedRead readCapped(const QString &path, qint64 cap, Links links);

} // namespace Platform
