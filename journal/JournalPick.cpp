#include "journal/JournalPick.h"

#include "journal/JournalModel.h"

#include <QHash>

namespace JournalPick {

QList<const JournalFile::Entry *> byEnding(
    const QList<const JournalFile::Entry *> &rows, bool allEndings)
{
    if (allEndings)
        return rows;
    QList<const JournalFile::Entry *> finished;
    finished.reserve(rows.size());
    for (const JournalFile::Entry *e : rows) {
        if (e->record.ending == RunEnding::Finished)
            finished.append(e);
    }
    return finished;
}

namespace {

// Whether a is the better line of a student than b.
bool better(
    const JournalRecord &a, const JournalRecord &b, Attempt attempt, bool aCounts, bool bCounts)
{
    if (aCounts != bCounts)
        return aCounts;
    switch (attempt) {
    case Attempt::First:
        return a.started < b.started;
    case Attempt::Best:
        if (a.grade != b.grade)
            return a.grade > b.grade;
        if (qint64(a.right) * qMax(1, b.asked) != qint64(b.right) * qMax(1, a.asked))
            return qint64(a.right) * qMax(1, b.asked) > qint64(b.right) * qMax(1, a.asked);
        return a.started > b.started;
    default:
        return a.started > b.started;
    }
}

} // namespace

std::vector<bool> chosen(
    const QList<const JournalFile::Entry *> &rows, Attempt attempt, bool allEndings)
{
    std::vector<bool> keep(size_t(rows.size()), attempt == Attempt::All);
    if (attempt == Attempt::All)
        return keep;
    QHash<QString, int> best; // student, class and test (its title and bytes) -> row
    for (int i = 0; i < rows.size(); ++i) {
        const JournalRecord &r = rows[i]->record;
        const QString key = JournalModel::studentOf(r) + QLatin1Char('\n') + r.className
            + QLatin1Char('\n') + r.testTitle + QLatin1Char('\n') + r.sha256;
        auto it = best.find(key);
        const bool counts = allEndings || r.ending == RunEnding::Finished;
        if (it == best.end()) {
            best.insert(key, i);
            continue;
        }
        const JournalRecord &held = rows[*it]->record;
        if (better(r, held, attempt, counts, allEndings || held.ending == RunEnding::Finished))
            *it = i;
    }
    for (int row : std::as_const(best))
        keep[size_t(row)] = true;
    return keep;
}

} // namespace JournalPick
