#pragma once

#include "journal/JournalFile.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <array>

// The class sheet a school files, printed or saved as PDF: for each class, test (its version)
// and day of the records given, a heading (school, class, subject, test, date, teacher), the
// students with their right answers of those asked and their grade, the grade counts, средний
// балл, успеваемость and качество, and a line for the teacher's signature; as HTML for a
// QTextDocument.
namespace ClassSheet {

// What the records do not hold.
struct Heading
{
    QString school;
    QString teacher;
    // Each test file's subject (by its path as Heading::pathKey gives it); a test that is not
    // in the catalogue has none and its subject is left blank.
    QHash<QString, QString> subjects;
    QString subjectOf(const QString &testFile) const { return subjects.value(pathKey(testFile)); }
    // A path as the catalogue and the records are compared (letter case counts on Linux only).
    static QString pathKey(const QString &path);
};

// The school ([Journal] School, machine-wide: the school is the administrator's to name), the
// teacher ([Journal] Teacher of the user's settings, else the login's full name, else the
// login), and the subjects of the catalogue this computer uses.
Heading headingOfThisComputer();
// The teacher's name as they typed it for the headings ([Journal] Teacher); empty until then.
QString typedTeacher();
// The name the headings write: the one typed, else the login's full name, else the login.
QString teacherOfThisComputer();
// Keeps the name typed in the teacher's own settings, for every heading from now on; an empty
// name is forgotten (the headings take the login's name again).
void rememberTeacher(const QString &name);

// The marks of the records counted (JournalFile::Entry::counted): how many wrote, how many of
// each grade, and the figures a school reports, undefined (0) when nobody wrote.
struct Marks
{
    int written = 0;
    std::array<int, 4> grades {}; // how many 2, 3, 4 and 5
    int of(int grade) const { return grades[size_t(grade - 2)]; }
    double meanGrade() const; // средний балл
    double uspevaemost() const; // (5 + 4 + 3) / written, in per cent
    double kachestvo() const; // (5 + 4) / written, in per cent
    // СОУ, the degree of the class's learning: (100·n5 + 64·n4 + 36·n3 + 16·n2) / written.
    double sou() const;
};
// A percentage as the sheets write it: "66,7 %".
QString percent(double value);

Marks marksOf(const QList<const JournalFile::Entry *> &rows);

QString html(const QList<const JournalFile::Entry *> &rows, const Heading &heading = {});

// The file name a sheet of these records is saved as: "Ведомость 8А 2026-09-03.pdf", the
// class and the day (or the first and last day) of the records; characters a file system
// refuses in a name replaced by "_".
QString fileName(const QList<const JournalFile::Entry *> &rows, const QString &suffix);
// A text made fit to be part of a file name on Windows and Linux alike.
QString fitForFileName(const QString &text);

} // namespace ClassSheet
