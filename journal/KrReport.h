#pragma once

#include "journal/ClassSheet.h"
#include "journal/ItemAnalysis.h"

#include <QDate>
#include <QString>

#include <optional>

// «Анализ контрольной работы» as Russian teachers write it after a test: по списку and писали,
// the grade counts, успеваемость, качество, СОУ and средний балл, per question the share done
// and the wrong answer chosen most, and the same figures of the class's previous run of the
// test beside them. Built from the item analysis of the class's runs of one day (re-scorings
// applied), so that the report counts as the analysis does.
namespace KrReport {

// The texts of one test file, where the file with the records' SHA-256 was found.
struct Texts
{
    bool found = false;
    QString path; // the file found
    QString title;
    ItemAnalysis::TestShape shape; // its questions, answers and keys
    // [question][0] the question, [question][1..5] its answers; question 1..50.
    std::array<std::array<QString, 6>, 51> texts {};
    QString question(int n) const { return n >= 1 && n <= 50 ? texts[size_t(n)][0] : QString(); }
    QString answer(int n, int a) const
    {
        return n >= 1 && n <= 50 && a >= 1 && a <= 5 ? texts[size_t(n)][size_t(a)] : QString();
    }
};

struct Figures
{
    int listed = 0; // по списку
    ClassSheet::Marks marks; // писали and the grades
};

struct QuestionLine
{
    int number = 0;
    QString text; // the question's text, else "Вопрос N"
    int asked = 0;
    std::optional<double> done; // share right of those asked, in per cent
    int wrongAnswer = 0; // the wrong answer chosen most (its number), 0 none
    QString wrongAnswerText;
    int wrongChosen = 0; // by how many
    bool dropped = false;
};

struct Report
{
    QString className;
    QString test;
    QString subject;
    QDate day;
    Figures now;
    std::optional<Figures> before; // the class's previous run of the same test file
    QDate beforeDay;
    QList<QuestionLine> questions;
    QStringList rescorings;
};

Figures figures(int listed, const std::array<int, 4> &grades);
// now: the analysis of the class's runs that day; before, where there was one, of its previous
// run. listed: the class list's size; fewer than wrote is taken as those who wrote.
Report make(const ItemAnalysis::Analysis &now, const ItemAnalysis::Analysis *before, int listed,
    const Texts &texts);

// The report as HTML for a QTextDocument: the heading, the figures (with the previous run's
// beside them), the questions, the re-scorings applied.
QString html(const Report &report, const ClassSheet::Heading &heading);

// The report as a spreadsheet (.xlsx) of one sheet, in the page's order: counts, dates and
// shares as numbers (a share as a fraction shown in per cent), the texts as text cells whatever
// they begin with, so that a question written as "=1+1" is shown, never run. The file at path
// is replaced only by a whole one. False with a reason (always, where this build writes no
// .xlsx: JournalExport::xlsxAvailable()).
bool toXlsx(const QString &path, const Report &report, const ClassSheet::Heading &heading,
    QString *error = nullptr);

// The class list's size the teacher typed for the class (the teacher's own settings), else
// fallback (the students of the class seen in the journal).
int listSize(const QString &className, int fallback);
void rememberListSize(const QString &className, int size);

// The texts of the test file with this SHA-256 at one of the paths (those its records name).
Texts findTexts(const QStringList &paths, const QString &sha256);

} // namespace KrReport
