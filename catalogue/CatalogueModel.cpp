/*
 * Keeps subjects and test records in parallel lists numbered from 1, while callers name a subject
 * by its 0-based position p, stored at element p + 1. A record refers to its subject by position,
 * so removing a subject renumbers records. Adding or removing a record changes three lists and the
 * count in TestSubjects[0] together. titlesOf and recordAt walk the records in the same order,
 * which lets a list row be traced back to its record.
 */
#include "catalogue/CatalogueModel.h"

void CatalogueModel::clearContents()
{
    SubjectCount = 0;
    SubjectNames = QStringList { QString() };
    TestNames = QStringList { QString() };
    TestPaths = QStringList { QString() };
    // Element 0 must remain, since testCount() reads it even when there are no records.
    TestSubjects = QList<int16_t> { 0 };
}

QString CatalogueModel::subjectName(int position) const
{
    const int k = position + 1;
    return k >= 1 && k <= SubjectCount && k < SubjectNames.size() ? SubjectNames.at(k) : QString();
}

bool CatalogueModel::subjectHasTests(int position) const
{
    for (int i = 1; i <= testCount(); ++i)
        if (TestSubjects.at(i) == position)
            return true;
    return false;
}

bool CatalogueModel::appendSubject(const QString &name)
{
    if (subjectsFull())
        return false;
    SubjectNames.append(name);
    ++SubjectCount;
    return true;
}

bool CatalogueModel::appendTest(const QString &title, const QString &path, int16_t position)
{
    if (testsFull())
        return false;
    TestNames.append(title);
    TestPaths.append(path);
    TestSubjects.append(position);
    ++TestSubjects[0];
    return true;
}

void CatalogueModel::renameSubject(int position, const QString &name)
{
    if (position >= 0 && position < SubjectCount)
        SubjectNames[position + 1] = name;
}

void CatalogueModel::removeSubject(int position)
{
    if (position < 0 || position >= SubjectCount)
        return;
    SubjectNames.removeAt(position + 1);
    --SubjectCount;
    // Removing position 1 turns 2 into 1 and leaves 0 alone. Records of the removed subject are
    // not deleted here; subjectHasTests tells beforehand whether it has any.
    for (int i = 1; i <= testCount(); ++i)
        if (TestSubjects.at(i) > position)
            --TestSubjects[i];
}

void CatalogueModel::removeTest(int record)
{
    if (record < 1 || record > testCount())
        return;
    TestNames.removeAt(record);
    TestPaths.removeAt(record);
    TestSubjects.removeAt(record);
    --TestSubjects[0];
}

QStringList CatalogueModel::titlesOf(int position) const
{
    QStringList titles;
    for (int i = 1; i <= testCount(); ++i)
        if (TestSubjects.at(i) == position)
            titles.append(TestNames.at(i));
    return titles;
}

int CatalogueModel::recordAt(int position, int row) const
{
    if (row < 0)
        return 0;
    int seen = 0;
    for (int i = 1; i <= testCount(); ++i) {
        // seen advances only on records of this subject: with positions 0, 1, 0, 1, row 1 of
        // subject 1 is record 4.
        if (TestSubjects.at(i) == position && seen++ == row)
            return i;
    }
    return 0;
}

QString CatalogueModel::withoutQuotes(QString name)
{
    return name.replace(QLatin1Char('"'), QLatin1Char('\''));
}

int CatalogueModel::pathDepth(const QString &path)
{
    int depth = 0;
    bool inName = false;
    for (const QChar c : path) {
        const bool separator = c == QLatin1Char('/') || c == QLatin1Char('\\');
        // A component counts at its first character, so repeated separators add nothing:
        // "/a//b.tst" has depth 2.
        if (!separator && !inName)
            ++depth;
        inName = !separator;
    }
    return depth;
}

QString CatalogueModel::storedName(const QString &name)
{
    return withoutQuotes(name.left(MaxNameLength));
}
