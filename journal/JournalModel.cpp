#include "journal/JournalModel.h"

JournalModel::JournalModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

void JournalModel::setEntries(QList<JournalFile::Entry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int JournalModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int JournalModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString JournalModel::studentOf(const JournalRecord &r)
{
    if (!r.student.isEmpty())
        return r.student;
    return r.login + QLatin1Char('@') + r.computer;
}

QVariant JournalModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return QVariant();
    const JournalRecord &r = m_entries[index.row()].record;
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == Score || index.column() == Grade)
            return int(Qt::AlignCenter);
        return QVariant();
    }
    if (role == Qt::ToolTipRole && index.column() == Test)
        return r.testFile;
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case Date:
        return r.started.toString(QStringLiteral("dd.MM.yyyy"));
    case Time:
        return r.started.toString(QStringLiteral("HH:mm"));
    case Class:
        return r.className;
    case Student:
        return studentOf(r);
    case Test:
        return r.testTitle;
    case Score:
        return QStringLiteral("%1 из %2").arg(r.right).arg(r.asked);
    case Grade:
        return r.grade;
    case Ending:
        return endingText(r.ending);
    case Computer:
        return r.computer;
    default:
        return QVariant();
    }
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Date:
        return QStringLiteral("Дата");
    case Time:
        return QStringLiteral("Время");
    case Class:
        return QStringLiteral("Класс");
    case Student:
        return QStringLiteral("Ученик");
    case Test:
        return QStringLiteral("Тест");
    case Score:
        return QStringLiteral("Верно");
    case Grade:
        return QStringLiteral("Оценка");
    case Ending:
        return QStringLiteral("Завершение");
    case Computer:
        return QStringLiteral("Компьютер");
    default:
        return QVariant();
    }
}

JournalFilter::JournalFilter(QObject *parent)
    : QSortFilterProxyModel(parent)
{ }

const JournalModel *JournalFilter::journal() const
{
    return static_cast<const JournalModel *>(sourceModel());
}

void JournalFilter::setClass(const QString &className)
{
    m_class = className;
    invalidateFilter();
}

void JournalFilter::setTest(const QString &title)
{
    m_test = title;
    invalidateFilter();
}

void JournalFilter::setDates(const QDate &from, const QDate &to)
{
    m_from = from;
    m_to = to;
    invalidateFilter();
}

void JournalFilter::setText(const QString &text)
{
    m_text = text.trimmed();
    invalidateFilter();
}

QList<const JournalFile::Entry *> JournalFilter::shown() const
{
    QList<const JournalFile::Entry *> rows;
    rows.reserve(rowCount());
    for (int i = 0; i < rowCount(); ++i)
        rows.append(&journal()->entry(mapToSource(index(i, 0)).row()));
    return rows;
}

bool JournalFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const JournalRecord &r = journal()->entry(sourceRow).record;
    if (!m_class.isEmpty() && r.className != m_class)
        return false;
    if (!m_test.isEmpty() && r.testTitle != m_test)
        return false;
    if (m_from.isValid() || m_to.isValid()) {
        const QDate day = r.started.date();
        if ((m_from.isValid() && day < m_from) || (m_to.isValid() && day > m_to))
            return false;
    }
    if (m_text.isEmpty())
        return true;
    for (const QString *field : { &r.student, &r.className, &r.testTitle, &r.computer, &r.login }) {
        if (field->contains(m_text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

namespace {

int compareText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

template<class T> int compareValue(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

bool JournalFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const JournalRecord &a = journal()->entry(left.row()).record;
    const JournalRecord &b = journal()->entry(right.row()).record;
    int c = 0;
    switch (left.column()) {
    case JournalModel::Date:
        c = compareValue(a.started, b.started);
        break;
    case JournalModel::Time:
        c = compareValue(a.started.time(), b.started.time());
        break;
    case JournalModel::Class:
        c = compareText(a.className, b.className);
        break;
    case JournalModel::Student:
        c = compareText(JournalModel::studentOf(a), JournalModel::studentOf(b));
        break;
    case JournalModel::Test:
        c = compareText(a.testTitle, b.testTitle);
        break;
    case JournalModel::Score: {
        // By share right, then by count.
        const qint64 lhs = qint64(a.right) * qMax(1, b.asked);
        const qint64 rhs = qint64(b.right) * qMax(1, a.asked);
        c = lhs != rhs ? compareValue(lhs, rhs) : compareValue(a.right, b.right);
        break;
    }
    case JournalModel::Grade:
        c = compareValue(a.grade, b.grade);
        break;
    case JournalModel::Ending:
        c = compareValue(int(a.ending), int(b.ending));
        break;
    case JournalModel::Computer:
        c = compareText(a.computer, b.computer);
        break;
    default:
        break;
    }
    // Equal cells keep the order of time.
    return c != 0 ? c < 0 : a.started < b.started;
}
