#pragma once

#include "journal/JournalFile.h"

#include <QList>

#include <vector>

// Which of the records shown the teacher's numbers count.
namespace JournalPick {

// How many lines a student has per test: every attempt, or one of them.
enum class Attempt { All, Last, Best, First };

// The finished runs («завершён»), or every run with allEndings: a stopped or closed run says
// nothing of what a student knows, so the sums and the sheet leave it out unless asked.
QList<const JournalFile::Entry *> byEnding(
    const QList<const JournalFile::Entry *> &rows, bool allEndings);

// Whether each row is the one line of its student and test (the student as the sheets name
// them, in their class; the test by its title and SHA-256, as the sums take it): the last or first
// by time, or the best (the highest grade, then the most right answers; of equal ones the last). A
// student's finished runs are chosen from unless allEndings or the student has none. With
// Attempt::All every row is kept.
std::vector<bool> chosen(
    const QList<const JournalFile::Entry *> &rows, Attempt attempt, bool allEndings);

} // namespace JournalPick
