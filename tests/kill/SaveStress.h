#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

// Two large catalogues that the save-stress helper writes in turn, and the check that a list
// file holds one of them whole.
namespace SaveStress {

struct Record
{
    QString title;
    QString path;
    int subject = 0;
};

struct Catalogue
{
    QStringList subjects;
    QList<Record> tests;
    bool operator==(const Catalogue &o) const;
};

// Variant 0 and 1 differ in every title and in their counts, so a file mixed from both, or cut
// short, matches neither.
Catalogue make(int variant);

// Saves through the catalogue's own save command; false when the save failed.
bool save(const QString &path, const Catalogue &catalogue);

// Reads a list file back field by field; false when it is not one whole catalogue.
bool read(const QString &path, Catalogue &out);

// Starts a copy of the helper program. Wine now and then loses a process while it creates it
// (CreateProcess fails with ERROR_INTERNAL_ERROR, "Internal error.") before the program has run
// at all: a start refused that way says nothing about saving and is tried again, a few times.
// False when the helper did not start.
bool start(QProcess &process, const QString &program, const QStringList &arguments);

// How many starts this process had refused and tried again.
int refusedStarts();

} // namespace SaveStress
