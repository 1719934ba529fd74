#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The pictures a file of questions names by a path of its own (GIFT's <img src>, a test's
// picture column), read only from inside that file's folder: a name that climbs out of it
// ("..") or is absolute names someone else's file, and a file handed over by a student must not
// carry a teacher's file into a test. Each picture is read only when it is a regular file, up to
// a size, and all of a file's pictures together up to a total, so that a thousand names of one
// large file, or a name of /proc, cannot exhaust the memory.
class PictureSource
{
public:
    static constexpr qint64 MaxPicture = qint64(32) << 20;
    static constexpr qint64 MaxTotal = qint64(256) << 20;

    explicit PictureSource(const QString &folder);

    // Whether name stays inside the folder it is taken relative to: not empty, no address, not
    // absolute, no drive letter, no ".." among its parts (either slash separates them).
    static bool staysInside(const QString &name);

    enum class Outcome { Read, Missing, Refused };

    // The picture named name relative to the folder; why says, in Russian, why it was refused.
    // A folder on the way that is a symbolic link is refused as the file itself is.
    Outcome read(const QString &name, QByteArray &bytes, QString &why);

    // A picture already found at path (its name checked with staysInside): a link to it is
    // followed, as the program shows it.
    Outcome readFound(const QString &path, QByteArray &bytes, QString &why);

private:
    Outcome take(const QString &path, bool followLinks, QByteArray &bytes, QString &why);

    QString m_folder;
    qint64 m_left = MaxTotal;
    QHash<QString, QByteArray> m_read; // by path: a name used again is read once
};
