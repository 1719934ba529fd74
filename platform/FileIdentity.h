#pragma once

#include <QByteArray>
#include <QFile>

namespace Platform {

// What the system knows an open file by, whatever the name it was opened under (on Unix the
// device and the inode): two names with the same identity are hard links of one file. Empty
// where the system does not say (on Windows, for now).
QByteArray fileIdentity(const QFile &file);
// The same of what stands at a path itself, never through a link; empty when nothing does.
QByteArray pathIdentity(const QString &path);

} // namespace Platform
