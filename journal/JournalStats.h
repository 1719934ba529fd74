#pragma once

#include "journal/JournalFile.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <array>

// The sums a teacher reads off the records shown.
namespace JournalStats {

// A test is its file's bytes (SHA-256), not its title: an edited test with the same title is
// another test, so its runs are summed apart. Where the records shown hold more than one
// version of a title, each is named with the day of its first run, "Title (с 01.09.2026)" (and
// the time, where two began the same day).
struct TestSum
{
    QString test; // the title, with its version where there are more
    QString sha256;
    QDateTime firstRun;
    int runs = 0;
    double averageGrade = 0;
    std::array<int, 4> grades {}; // how many 2, 3, 4 and 5
};

// A question of a test and the share of the test's runs shown in which it was answered wrong.
// A record names the questions answered wrong, not those asked, so the share is of the runs.
struct QuestionShare
{
    QString test; // as in TestSum
    QString sha256;
    QString testFile; // as the version's first record shown names it
    int question = 0; // its number in the test file
    int wrong = 0;
    int runs = 0;
    double share() const { return runs > 0 ? double(wrong) / runs : 0; }
};

// The name of each version (title, SHA-256) of the records given, as TestSum::test names it.
using Version = std::pair<QString, QString>;
QHash<Version, QString> versionNames(const QList<const JournalFile::Entry *> &rows);

// Records not counted (JournalFile::Entry::counted) are left out of both.
// Per test, in the order of the titles, the versions of one in the order of their first runs.
QList<TestSum> testSums(const QList<const JournalFile::Entry *> &rows);
// Per test and question, the most often wrong first; questions never answered wrong are left
// out.
QList<QuestionShare> questionShares(const QList<const JournalFile::Entry *> &rows);

} // namespace JournalStats
