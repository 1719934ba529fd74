#pragma once

#include "journal/JournalFile.h"

#include <QList>
#include <QString>

#include <array>

// The sums a teacher reads off the records shown.
namespace JournalStats {

struct TestSum
{
    QString test;
    int runs = 0;
    double averageGrade = 0;
    std::array<int, 4> grades {}; // how many 2, 3, 4 and 5
};

// A question of a test and the share of the test's runs shown in which it was answered wrong.
// A record names the questions answered wrong, not those asked, so the share is of the runs.
struct QuestionShare
{
    QString test;
    int question = 0; // its number in the test file
    int wrong = 0;
    int runs = 0;
    double share() const { return runs > 0 ? double(wrong) / runs : 0; }
};

// Records not counted (JournalFile::Entry::counted) are left out of both.
// Per test, in the order of the titles.
QList<TestSum> testSums(const QList<const JournalFile::Entry *> &rows);
// Per test and question, the most often wrong first; questions never answered wrong are left
// out.
QList<QuestionShare> questionShares(const QList<const JournalFile::Entry *> &rows);

} // namespace JournalStats
