#pragma once

#include "journal/JournalCsv.h"
#include "journal/JournalRecord.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Journal files on disk: appending a record, reading a folder of them, deleting records.
namespace JournalFile {

// A record read back, with where it stands (for deleting it).
struct Entry
{
    JournalRecord record;
    QString file;
    int line = 0; // from 1
    // Why the record cannot be taken as it stands (JournalDoubt), empty when it can; a doubtful
    // record counts in no sum until the teacher accepts it.
    QString doubt;
    bool accepted = false;
    bool counted() const { return doubt.isEmpty() || accepted; }
};

} // namespace JournalFile
// Its texts, times and lists are moved as their bytes: a list of a district's year grows by
// copying memory, not by moving a million records one by one.
Q_DECLARE_TYPEINFO(JournalFile::Entry, Q_RELOCATABLE_TYPE);
namespace JournalFile {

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
    // Kept while a folder is read: the bytes read so far, against the cap over them all, and
    // each file read by its identity (Platform::fileIdentity), so that hard links of one file
    // are read once.
    qint64 bytesRead = 0;
    QHash<QByteArray, QString> readAs;
    // The texts of the records read so far, shared by the records.
    JournalCsv::TextPool texts;
    // What the teacher accepted (JournalDoubt::acceptedKeys): a doubtful record whose line's key
    // is among them is read as accepted. Empty, no line's key is made.
    QSet<QByteArray> accepted;
};

// A file larger than this is not read at all (listed as skipped, line 0): a year of a large
// school is some 30 MB.
constexpr qint64 MaxFileBytes = 512LL * 1024 * 1024;
// Nor is more than this read from the files of one folder together: the files beyond it are
// listed as skipped.
constexpr qint64 MaxFolderBytes = 512LL * 1024 * 1024;

// Appends one record (Platform::appendJournal: locked, one write, what a kill cut short
// removed first). False with a reason when it could not be written.
[[nodiscard]] bool append(
    const QString &path, const JournalRecord &record, QString *error = nullptr);

// Every *.csv entry of the folder (not of its sub-folders), in name order, through readFile,
// with the doubtful records the teacher accepted (Contents::accepted) marked so.
Contents readFolder(
    const QString &folder, qint64 maxBytes = MaxFolderBytes, const QSet<QByteArray> &accepted = {});
// Reads a journal file when it is a regular file itself: a link is not followed and a named
// pipe or a device is not read (a class may write the folder), opened without waiting and
// looked at once opened, and never more read than its cap and what is left of maxBytes over
// all read into `into` so far. A file refused is listed as skipped (line 0) with the reason.
// Each record read is looked at against the file's name and owner (Entry::doubt).
void readFile(const QString &path, Contents &into, qint64 maxBytes = MaxFolderBytes);
void readBytes(const QByteArray &bytes, const QString &name, Contents &into);

// The keys the teacher's acceptance of the records is kept by (JournalDoubt::acceptanceKey), made
// of their lines' bytes as their files hold them now, read again as readFile reads them; a record
// whose line no longer holds it gets none.
QList<QByteArray> acceptanceKeys(const QList<const Entry *> &entries);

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
