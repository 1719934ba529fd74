#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A file named on the command line by bytes that are no text in the system's encoding (a name
// copied from an old system): no text names it for Qt, so the checker opens it by its bytes and
// reaches it through the descriptor (Linux: /proc/self/fd/N).
struct ByteName
{
    QString open; // the path the loader opens
    QString shown; // the name in the report: each byte that is no text as \xNN
    QString folder; // where its pictures are looked for: the file's folder, ending in '/'
    bool link = false; // the name itself is a symbolic link (open then reaches what it names)
};

// Keeps the descriptors it opened until the check has ended.
class ByteNames
{
public:
    ByteNames() = default;
    ~ByteNames();
    ByteNames(const ByteNames &) = delete;
    ByteNames &operator=(const ByteNames &) = delete;

    // Whether bytes are no text in the system's encoding, so that resolve() is needed.
    static bool needed(const QByteArray &bytes);
    // The file named by bytes. When it cannot be opened, open is the name as text, which then
    // names no file.
    ByteName resolve(const QByteArray &bytes);

private:
    // A path that reaches what the descriptor of bytes reaches, or the empty text.
    QString throughDescriptor(const QByteArray &bytes, int flags);

    QList<int> m_descriptors;
};
