#pragma once

#include "core/PathLimit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// The catalogue in memory: subjects in list order and test records in the order they were added.
// The arrays keep the numbering of the list file: subject k and record i are element k and i
// (element 0 of the name and path arrays is unused; TestSubjects element 0 holds n, the number
// of records). A record's subject position is the 0-based row of its subject.
struct CatalogueModel
{
    // Counts are 16-bit in the list file; nothing grows beyond that.
    static constexpr int MaxCount = INT16_MAX;

    int16_t SubjectCount = 0;
    QStringList SubjectNames { QString() };
    QStringList TestNames { QString() };
    QStringList TestPaths { QString() };
    QList<int16_t> TestSubjects { 0 };
    uint8_t ListChanged = 0;
    // "1" once a stored title was replaced by its test file's title; never cleared.
    QString TitlesUpdated;

    int16_t testCount() const { return TestSubjects.at(0); }

    // Empties subjects and records; ListChanged and TitlesUpdated stay.
    void clearContents();

    // The name of the subject at 0-based position p, or the empty text when there is none.
    QString subjectName(int position) const;
    bool subjectHasTests(int position) const;

    bool subjectsFull() const { return SubjectCount >= MaxCount; }
    bool testsFull() const { return testCount() >= MaxCount; }
    // Each returns false (and changes nothing) when the catalogue is full.
    bool appendSubject(const QString &name);
    bool appendTest(const QString &title, const QString &path, int16_t position);

    void renameSubject(int position, const QString &name);
    // Removes the subject and moves the positions of the records after it one place up.
    void removeSubject(int position);
    // Removes record i (1-based); the later records move one place forward.
    void removeTest(int record);

    // The titles of the records of one subject, in record order (the rows of the test list).
    QStringList titlesOf(int position) const;
    // The record (1-based) shown in row (0-based) of the subject's test list, or 0 for a row
    // the list does not have. The rows are titlesOf(position), so records with equal titles are
    // told apart by their order.
    int recordAt(int position, int row) const;

    // Subject names never hold a double quote: the list file could not read it back.
    static QString withoutQuotes(QString name);

    // The most one record of the list file may hold. A longer name (a subject or a title) is
    // of no use in any list box, and the system opens no path longer than Paths::MaxLength: a
    // list file holding either is unreadable, so that no list, however large, takes long to
    // open or to show. So is a path of more components than MaxPathDepth (folders, "." and ".."
    // among them, and the file): the system walks every one at each look at the file, and a real
    // test lies a few folders deep.
    static constexpr qsizetype MaxNameLength = 1024;
    static constexpr int MaxPathDepth = 64;
    static bool nameFits(const QString &name) { return name.size() <= MaxNameLength; }
    static bool pathFits(const QString &path)
    {
        return path.size() <= Paths::MaxLength && pathDepth(path) <= MaxPathDepth;
    }
    // The components of path, '/' and '\\' both separating them.
    static int pathDepth(const QString &path);

    // A subject name or a test's title as the list file stores it and reads it back: double
    // quotes become apostrophes, and a name beyond MaxNameLength is cut there. Titles are
    // compared with their test files in this form, so that a title the file cannot hold as it
    // is does not count as changed at every opening.
    static QString storedName(const QString &name);
};
