#pragma once

#include "core/JournalRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Journal files on disk: reading a folder of them, deleting records (Platform::appendJournal
// appends).
namespace JournalFile {

// A record read back, with where it stands (for deleting it).
struct Entry
{
    JournalRecord record;
    QString file;
    int line = 0; // from 1
};

// A line that is no whole record, and why.
struct Skipped
{
    QString file;
    int line = 0;
    QString reason;
};

struct Contents
{
    QList<Entry> entries;
    QList<Skipped> skipped;
    QStringList files; // every journal file read
};

// Files larger than this are not read at all (listed as skipped, line 0): a year of a large
// school is some 30 MB.
constexpr qint64 MaxFileBytes = 512LL * 1024 * 1024;

// Every *.csv file of the folder (not of its sub-folders), in name order.
Contents readFolder(const QString &folder);
void readFile(const QString &path, Contents &into);
void readBytes(const QByteArray &bytes, const QString &name, Contents &into);

// Removes the given lines (from 1) from a file and replaces it whole (QSaveFile), keeping every
// other byte as it was. Each line must still hold the record expected of it: when the file was
// changed since it was read, nothing is removed and false is returned with a reason.
struct Removal
{
    int line = 0;
    JournalRecord expected;
};
[[nodiscard]] bool remove(
    const QString &path, const QList<Removal> &lines, QString *error = nullptr);

// "<computer>-<login>.csv", with every character that a file name on some system cannot hold
// (and the folder separators) replaced by '_'.
QString fileName(const QString &computer, const QString &login);

} // namespace JournalFile
