#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {

// Writes a small file whole into a subfolder of a folder a class shares: a new file beside it
// (a name nobody can guess, made new, never through a link) renamed over the old one, so that
// a reader finds the old file or the new one, never a part, and a link, pipe or device planted
// by that name is replaced, never written through. The subfolder is made with the folder's own
// rights when missing (the folder itself never is), and refused when it is a link or no
// folder. False with a reason (in Russian) when nothing was written.
bool replaceInSubfolder(const QString &folder, const QString &subfolder, const QString &name,
    const QByteArray &bytes, QString *error = nullptr);

} // namespace Platform
