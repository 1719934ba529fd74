#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

namespace Platform {

// A file that shows a program is alive for as long as it holds it: made anew and locked by its
// maker, which the system releases when its holder dies, however it dies. Whoever finds such a
// file later takes it over only when nobody holds it. Each append is one write, so a kill
// leaves whole lines and at most the end of the last one cut short.
class HeldFile
{
public:
    enum class Taken { Yes, Held, Refused };

    HeldFile() = default;
    ~HeldFile();
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

    // Makes the file: never over an existing name nor through a link, readable by its owner and
    // group only. False with a reason when it cannot be made or locked.
    bool create(const QString &path, QString *error = nullptr);
    // Opens a file someone left: only a regular file, not through a link, not waiting on a pipe;
    // Held while its maker still holds it.
    Taken takeOver(const QString &path);

    bool isOpen() const { return m_file.isOpen(); }
    const QString &path() const { return m_path; }
    bool append(const QByteArray &bytes);
    // Writes over the bytes at offset, in one write: a slot of fixed size kept up to date.
    bool writeAt(qint64 offset, const QByteArray &bytes);
    // Whether the open file is this user's own and has no other name (one hard link); always
    // true on Windows, where the folder's rights keep the class's files apart.
    bool ownedByMe() const;
    // What the file holds, from its start, at most cap bytes.
    QByteArray readAll(qint64 cap);
    // When the file was last written.
    QDateTime lastWritten() const;
    // Removes the file and lets it go.
    void remove();
    // Lets the file go and leaves it where it is.
    void close();

private:
    bool lock();

    QFile m_file;
    QString m_path;
};

} // namespace Platform
