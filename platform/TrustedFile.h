#pragma once

#include "platform/CappedRead.h"

#include <QString>

// Reading a file of the teacher's own in a folder the class may write: what it says is
// believed only when nobody but the teacher (or the administrator) could have put it there.
namespace Platform {

struct TrustedRead
{
    CappedRead read; // as readCapped reads it, links refused
    // Why the file read is not believed, in Russian, to follow "не принят: " ("файл
    // принадлежит другому пользователю"); empty when it is, or when it was not read.
    QString distrust;
    bool ok() const { return read.ok() && distrust.isEmpty(); }
};

// The file at path when it is a regular file itself, of the user reading or of root, and
// writable by nobody else (on Unix, looked at on the file opened, and the file read checked to
// be that one); on Windows, when its owner is the user reading or the Administrators.
TrustedRead readTrusted(const QString &path, qint64 cap);

} // namespace Platform
