#include "journal/JournalStats.h"

#include <QHash>

#include <algorithm>

namespace JournalStats {

QList<TestSum> testSums(const QList<const JournalFile::Entry *> &rows)
{
    QHash<QString, TestSum> sums;
    for (const JournalFile::Entry *e : rows) {
        if (!e->counted())
            continue;
        TestSum &s = sums[e->record.testTitle];
        ++s.runs;
        s.averageGrade += e->record.grade;
        ++s.grades[size_t(qBound(2, e->record.grade, 5) - 2)];
    }
    QList<TestSum> result;
    result.reserve(sums.size());
    for (auto it = sums.begin(); it != sums.end(); ++it) {
        it->test = it.key();
        it->averageGrade /= it->runs;
        result.append(*it);
    }
    std::sort(result.begin(), result.end(),
        [](const TestSum &a, const TestSum &b) { return a.test < b.test; });
    return result;
}

QList<QuestionShare> questionShares(const QList<const JournalFile::Entry *> &rows)
{
    struct Counts
    {
        int runs = 0;
        std::array<int, 51> wrong {};
    };
    QHash<QString, Counts> tests;
    for (const JournalFile::Entry *e : rows) {
        if (!e->counted())
            continue;
        Counts &c = tests[e->record.testTitle];
        ++c.runs;
        for (int q : e->record.wrongQuestions)
            ++c.wrong[size_t(qBound(0, q, 50))];
    }
    QList<QuestionShare> result;
    for (auto it = tests.cbegin(); it != tests.cend(); ++it) {
        for (int q = 1; q <= 50; ++q) {
            if (it->wrong[size_t(q)] > 0)
                result.append({ it.key(), q, it->wrong[size_t(q)], it->runs });
        }
    }
    // The most often wrong first; then by test and question.
    std::sort(result.begin(), result.end(), [](const QuestionShare &a, const QuestionShare &b) {
        const qint64 lhs = qint64(a.wrong) * b.runs;
        const qint64 rhs = qint64(b.wrong) * a.runs;
        if (lhs != rhs)
            return lhs > rhs;
        return a.test != b.test ? a.test < b.test : a.question < b.question;
    });
    return result;
}

} // namespace JournalStats
