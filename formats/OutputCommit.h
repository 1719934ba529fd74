#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The files of one conversion put in place together: the output and the pictures beside it, in
// the folder named after it. Each is first written whole under a temporary name beside its
// place; only when every one is written are they renamed into place, the output last. When
// anything fails, nothing of it stays: what was written is removed, and so are the folders made
// for it. What stands in each place is looked at before anything is written: a folder, a named
// pipe or device, or a symbolic link (written through it would land wherever it points, and the
// pictures' folder may be a shared one) fails the whole.
class OutputCommit
{
public:
    explicit OutputCommit(const QString &output);

    // A file at name relative to the output's folder ("урок/рис.png").
    void addBeside(const QString &name, const QByteArray &bytes);

    // Writes the files added and then the output; false with failure() when none was put in
    // place (a file that was there before keeps its old content, unless the renaming itself
    // failed half way, which no check beforehand can rule out).
    bool commit(const QByteArray &output);

    // What failed, in Russian, naming the file or folder.
    QString failure() const { return m_failure; }
    // Every file put in place, the output last.
    QStringList written() const { return m_written; }

private:
    struct File
    {
        QString path;
        QByteArray bytes;
        bool existed = false;
    };

    bool placesAreFree();
    bool makeFolders();
    void removeFolders();
    bool writeAll();

    QString m_output;
    QList<File> m_files;
    QStringList m_madeFolders; // in the order made
    QString m_failure;
    QStringList m_written;
};
