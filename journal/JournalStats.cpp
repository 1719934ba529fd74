#include "journal/JournalStats.h"

#include <QMap>

#include <algorithm>

namespace JournalStats {

QList<TestSum> testSums(const QList<const JournalFile::Entry *> &rows)
{
    QMap<QString, TestSum> sums;
    for (const JournalFile::Entry *e : rows) {
        TestSum &s = sums[e->record.testTitle];
        s.test = e->record.testTitle;
        ++s.runs;
        s.averageGrade += e->record.grade;
        ++s.grades[size_t(qBound(2, e->record.grade, 5) - 2)];
    }
    QList<TestSum> result;
    for (TestSum &s : sums) {
        s.averageGrade /= s.runs;
        result.append(s);
    }
    return result;
}

QList<QuestionShare> questionShares(const QList<const JournalFile::Entry *> &rows)
{
    QMap<QString, int> runs;
    QMap<std::pair<QString, int>, int> wrong;
    for (const JournalFile::Entry *e : rows) {
        ++runs[e->record.testTitle];
        for (int q : e->record.wrongQuestions)
            ++wrong[{ e->record.testTitle, q }];
    }
    QList<QuestionShare> result;
    for (auto it = wrong.cbegin(); it != wrong.cend(); ++it)
        result.append({ it.key().first, it.key().second, it.value(), runs[it.key().first] });
    std::stable_sort(result.begin(), result.end(),
        [](const QuestionShare &a, const QuestionShare &b) { return a.share() > b.share(); });
    return result;
}

} // namespace JournalStats
