#include "journal/JournalStats.h"

#include <QHash>

#include <algorithm>

namespace JournalStats {

namespace {

Version versionOf(const JournalRecord &r)
{
    return { r.testTitle, r.sha256 };
}

// The records counted.
QList<const JournalFile::Entry *> countedOnly(const QList<const JournalFile::Entry *> &rows)
{
    QList<const JournalFile::Entry *> kept;
    kept.reserve(rows.size());
    for (const JournalFile::Entry *e : rows) {
        if (e->counted())
            kept.append(e);
    }
    return kept;
}

} // namespace

QHash<Version, QString> versionNames(const QList<const JournalFile::Entry *> &rows)
{
    QHash<Version, QDateTime> first;
    for (const JournalFile::Entry *e : rows) {
        auto it = first.find(versionOf(e->record));
        if (it == first.end())
            first.insert(versionOf(e->record), e->record.started);
        else if (e->record.started < *it)
            *it = e->record.started;
    }
    QHash<QString, QList<QDateTime>> byTitle;
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        byTitle[it.key().first].append(*it);
    QHash<Version, QString> names;
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        const QList<QDateTime> &starts = byTitle[it.key().first];
        QString name = it.key().first;
        if (starts.size() > 1) {
            const auto sameDay = std::count_if(starts.cbegin(), starts.cend(),
                [&it](const QDateTime &d) { return d.date() == it->date(); });
            name += QStringLiteral(" (с %1)").arg(it->toString(
                sameDay > 1 ? QStringLiteral("dd.MM.yyyy HH:mm") : QStringLiteral("dd.MM.yyyy")));
        }
        names.insert(it.key(), name);
    }
    return names;
}

QList<TestSum> testSums(const QList<const JournalFile::Entry *> &rows)
{
    QHash<Version, TestSum> sums;
    for (const JournalFile::Entry *e : rows) {
        if (!e->counted())
            continue;
        TestSum &s = sums[versionOf(e->record)];
        if (s.runs == 0 || e->record.started < s.firstRun)
            s.firstRun = e->record.started;
        ++s.runs;
        s.averageGrade += e->record.grade;
        ++s.grades[size_t(qBound(2, e->record.grade, 5) - 2)];
    }
    const QHash<Version, QString> names = versionNames(countedOnly(rows));
    QList<TestSum> result;
    result.reserve(sums.size());
    for (auto it = sums.begin(); it != sums.end(); ++it) {
        it->test = names.value(it.key());
        it->sha256 = it.key().second;
        it->averageGrade /= it->runs;
        result.append(*it);
    }
    std::sort(result.begin(), result.end(), [](const TestSum &a, const TestSum &b) {
        return a.test != b.test ? a.test < b.test : a.firstRun < b.firstRun;
    });
    return result;
}

QList<QuestionShare> questionShares(const QList<const JournalFile::Entry *> &rows)
{
    struct Counts
    {
        int runs = 0;
        std::array<int, 51> wrong {};
        QString testFile;
    };
    QHash<Version, Counts> tests;
    for (const JournalFile::Entry *e : rows) {
        if (!e->counted())
            continue;
        Counts &c = tests[versionOf(e->record)];
        if (c.runs == 0)
            c.testFile = e->record.testFile;
        ++c.runs;
        for (int q : e->record.wrongQuestions)
            ++c.wrong[size_t(qBound(0, q, 50))];
    }
    const QHash<Version, QString> names = versionNames(countedOnly(rows));
    QList<QuestionShare> result;
    for (auto it = tests.cbegin(); it != tests.cend(); ++it) {
        for (int q = 1; q <= 50; ++q) {
            if (it->wrong[size_t(q)] > 0)
                result.append({ names.value(it.key()), it.key().second, it->testFile, q,
                    it->wrong[size_t(q)], it->runs });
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
