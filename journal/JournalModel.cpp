#include "journal/JournalModel.h"

#include "journal/JournalDoubt.h"

#include <QDir>
#include <QHash>

#include <algorithm>

JournalModel::JournalModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

void JournalModel::setEntries(QList<JournalFile::Entry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    // The caches are judged current by their size alone. If they were not emptied here, a new list
    // with as many records as the old one would be sorted and searched by the old values.
    for (std::vector<int> &r : m_ranks)
        r.clear();
    m_search.clear();
    endResetModel();
}

void JournalModel::accept(const QList<int> &rows)
{
    QList<int> taken;
    for (int row : rows) {
        if (row < 0 || row >= m_entries.size() || m_entries[row].counted())
            continue;
        m_entries[row].accepted = true;
        taken.append(row);
        Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
    }
    QList<const JournalFile::Entry *> records;
    for (int row : taken)
        records.append(&m_entries[row]);
    JournalDoubt::rememberAccepted(JournalFile::acceptanceKeys(records));
}

const std::vector<int> &JournalModel::ranks(int column) const
{
    std::vector<int> &ranks = m_ranks[size_t(qBound(0, column, ColumnCount - 1))];
    const int n = int(m_entries.size());
    if (int(ranks.size()) == n)
        return ranks;
    // Every row gets a number that sorts as its cell; equal cells go by time.
    std::vector<qint64> key(static_cast<size_t>(n));
    std::vector<qint64> when(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        when[size_t(i)] = m_entries[i].record.started.toMSecsSinceEpoch();
    if (column == Class || column == Student || column == Test || column == Computer) {
        // A year has few distinct texts in a column (classes, tests, computers, students): each
        // is case-folded and compared once, and the rows take its place among them.
        QHash<QString, int> ids;
        std::vector<QString> texts;
        for (int i = 0; i < n; ++i) {
            const JournalRecord &r = m_entries[i].record;
            const QString text = column == Class ? r.className
                : column == Student              ? studentOf(r)
                : column == Test                 ? r.testTitle
                                                 : r.computer;
            auto it = ids.constFind(text);
            if (it == ids.cend()) {
                it = ids.insert(text, int(texts.size()));
                texts.push_back(text.toCaseFolded());
            }
            key[size_t(i)] = *it;
        }
        std::vector<int> byText(texts.size());
        for (size_t t = 0; t < texts.size(); ++t)
            byText[t] = int(t);
        std::sort(byText.begin(), byText.end(),
            [&texts](int a, int b) { return texts[size_t(a)] < texts[size_t(b)]; });
        std::vector<qint64> place(texts.size());
        for (size_t p = 0; p < byText.size(); ++p)
            place[size_t(byText[p])] = qint64(p);
        for (qint64 &k : key)
            k = place[size_t(k)];
    } else {
        for (int i = 0; i < n; ++i) {
            const JournalRecord &r = m_entries[i].record;
            qint64 &k = key[size_t(i)];
            switch (column) {
            case Date:
                k = when[size_t(i)];
                break;
            case Time:
                k = r.started.time().msecsSinceStartOfDay();
                break;
            case Score:
                // By share right (shares of counts up to 50 differ by more than 1e-9), then by
                // count.
                k = qRound64(1e9 * r.right / qMax(1, r.asked)) * 64 + r.right;
                break;
            case Grade:
                k = r.grade;
                break;
            case Ending:
                k = int(r.ending);
                break;
            // Records that do not know them sort first.
            case Leaves:
                k = r.leavesKnown ? qint64(r.leaves) : -1;
                break;
            case Away:
                k = r.leavesKnown ? qint64(r.secondsAway) : -1;
                break;
            case Resumes:
                k = r.leavesKnown ? qint64(r.resumes) : -1;
                break;
            default:
                k = 0;
                break;
            }
        }
    }
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    std::sort(order.begin(), order.end(), [&key, &when](int i, int j) {
        const qint64 a = key[size_t(i)];
        const qint64 b = key[size_t(j)];
        return a != b ? a < b : when[size_t(i)] < when[size_t(j)];
    });
    ranks.assign(size_t(n), 0);
    for (int place = 0; place < n; ++place)
        ranks[size_t(order[size_t(place)])] = place;
    return ranks;
}

const QString &JournalModel::searchText(int row) const
{
    if (m_search.size() != size_t(m_entries.size())) {
        m_search.clear();
        m_search.reserve(size_t(m_entries.size()));
        for (const JournalFile::Entry &e : m_entries) {
            const JournalRecord &r = e.record;
            const QString all = r.student + QLatin1Char('\n') + r.className + QLatin1Char('\n')
                + r.testTitle + QLatin1Char('\n') + r.computer + QLatin1Char('\n') + r.login;
            m_search.push_back(searchFolded(all));
        }
    }
    return m_search[size_t(row)];
}

int JournalModel::rowCount(const QModelIndex &parent) const
{
    // A flat table has no children, so Qt expects 0 under a valid parent.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int JournalModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString JournalModel::searchFolded(const QString &text)
{
    return text.toCaseFolded().replace(QChar(u'ё'), QChar(u'е'));
}

QString JournalModel::studentOf(const JournalRecord &r)
{
    if (!r.student.isEmpty())
        return r.student;
    return r.login + QLatin1Char('@') + r.computer;
}

QString JournalModel::answersTip(const JournalRecord &r)
{
    if (!r.answersKnown)
        return QStringLiteral("Ответы не записаны");
    QStringList lines;
    for (const JournalAnswer &a : r.answers) {
        lines.append(QStringLiteral("Вопрос %1: %2, %3 с")
                         .arg(a.question)
                         .arg(a.answer == 0 ? QStringLiteral("нет ответа")
                                            : QStringLiteral("ответ %1").arg(a.answer))
                         .arg(a.seconds));
    }
    return lines.isEmpty() ? QStringLiteral("Ни одного вопроса") : lines.join(QLatin1Char('\n'));
}

QString JournalModel::endingOf(const JournalFile::Entry &e)
{
    const QString text = endingText(e.record.ending);
    return e.counted() ? text : text + QStringLiteral(" — под вопросом");
}

QVariant JournalModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return QVariant();
    const JournalFile::Entry &e = m_entries[index.row()];
    const JournalRecord &r = e.record;
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == Score || index.column() == Grade || index.column() >= Leaves)
            return int(Qt::AlignCenter);
        return QVariant();
    }
    if (role == Qt::ToolTipRole && !e.doubt.isEmpty())
        return QString((e.accepted ? QStringLiteral("Принята учителем, хотя ")
                                   : QStringLiteral("Не входит в итоги, пока не принята: "))
            + e.doubt);
    if (role == Qt::ToolTipRole && index.column() == Test)
        return QDir::toNativeSeparators(r.testFile); // records written before with "/" too
    if (role == Qt::ToolTipRole && index.column() == Score)
        return answersTip(r);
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
        return endingOf(e);
    case Computer:
        return r.computer;
    // Empty for records written before these were kept: not known is not none.
    case Leaves:
        return r.leavesKnown ? QVariant(r.leaves) : QVariant();
    case Away:
        return r.leavesKnown ? QVariant(r.secondsAway) : QVariant();
    case Resumes:
        return r.leavesKnown ? QVariant(r.resumes) : QVariant();
    default:
        return QVariant();
    }
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const std::array<const char16_t *, ColumnCount> names
        = { u"Дата", u"Время", u"Класс", u"Ученик", u"Тест", u"Верно", u"Оценка", u"Завершение",
              u"Компьютер", u"Уходы", u"Вне теста, с", u"Продолжений" };
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf16(names[size_t(section)]);
}

JournalFilter::JournalFilter(QObject *parent)
    : QAbstractProxyModel(parent)
{ }

void JournalFilter::setSourceModel(QAbstractItemModel *source)
{
    beginResetModel();
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(source);
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        m_chosen.clear();
        place();
        endResetModel();
    });
    // Accepting a record changes no place: only its cells.
    connect(source, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &from, const QModelIndex &to) {
            for (int row = from.row(); row <= to.row(); ++row) {
                const QModelIndex shown = mapFromSource(sourceModel()->index(row, 0));
                if (shown.isValid())
                    Q_EMIT dataChanged(shown, index(shown.row(), columnCount() - 1));
            }
        });
    place();
    endResetModel();
}

QModelIndex JournalFilter::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex JournalFilter::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int JournalFilter::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int JournalFilter::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

bool JournalFilter::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_rows.empty();
}

QModelIndex JournalFilter::mapToSource(const QModelIndex &proxy) const
{
    if (!proxy.isValid() || proxy.model() != this || size_t(proxy.row()) >= m_rows.size())
        return QModelIndex();
    return sourceModel()->index(m_rows[size_t(proxy.row())], proxy.column());
}

QModelIndex JournalFilter::mapFromSource(const QModelIndex &source) const
{
    if (!source.isValid() || size_t(source.row()) >= m_shownAt.size())
        return QModelIndex();
    const int row = m_shownAt[size_t(source.row())];
    return row < 0 ? QModelIndex() : index(row, source.column());
}

QVariant JournalFilter::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && sourceModel())
        return sourceModel()->headerData(section, orientation, role);
    return QAbstractProxyModel::headerData(section, orientation, role);
}

void JournalFilter::sort(int column, Qt::SortOrder order)
{
    if (column == m_sortColumn && order == m_sortOrder)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    placeAgain();
}

void JournalFilter::place()
{
    const int n = sourceModel() ? sourceModel()->rowCount() : 0;
    m_rows.clear();
    if (m_sortColumn < 0 || m_sortColumn >= JournalModel::ColumnCount) {
        for (int row = 0; row < n; ++row) {
            if (accepts(row))
                m_rows.push_back(row);
        }
    } else {
        // Each row shown goes to its rank's place; the places left empty are the rows not shown.
        const std::vector<int> &ranks = journal()->ranks(m_sortColumn);
        std::vector<int> byRank(size_t(n), -1);
        for (int row = 0; row < n; ++row) {
            if (accepts(row))
                byRank[size_t(ranks[size_t(row)])] = row;
        }
        if (m_sortOrder == Qt::DescendingOrder)
            std::reverse(byRank.begin(), byRank.end());
        for (const int row : byRank) {
            if (row >= 0)
                m_rows.push_back(row);
        }
    }
    m_shownAt.assign(size_t(n), -1);
    for (size_t at = 0; at < m_rows.size(); ++at)
        m_shownAt[size_t(m_rows[at])] = int(at);
}

void JournalFilter::placeAgain()
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<QPersistentModelIndex> sources;
    sources.reserve(before.size());
    for (const QModelIndex &i : before)
        sources.append(QPersistentModelIndex(mapToSource(i)));
    place();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QPersistentModelIndex &s : sources)
        after.append(mapFromSource(s));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

const JournalModel *JournalFilter::journal() const
{
    return static_cast<const JournalModel *>(sourceModel());
}

void JournalFilter::setFilters(const Filters &filters)
{
    Filters f = filters;
    f.text = f.text.trimmed();
    // The line chosen per student depends on the records too, which may have been read again.
    if (f == m_filters && f.attempt == JournalPick::Attempt::All)
        return;
    m_filters = f;
    m_foldedText = JournalModel::searchFolded(f.text);
    m_chosen.clear();
    if (f.attempt != JournalPick::Attempt::All) {
        QList<const JournalFile::Entry *> rows;
        QList<int> at;
        const QList<JournalFile::Entry> &all = journal()->entries();
        for (int i = 0; i < all.size(); ++i) {
            if (passesFilters(i)) {
                rows.append(&all[i]);
                at.append(i);
            }
        }
        const std::vector<bool> keep = JournalPick::chosen(rows, f.attempt, f.allEndings);
        m_chosen.assign(size_t(all.size()), false);
        for (int i = 0; i < at.size(); ++i)
            m_chosen[size_t(at[i])] = keep[size_t(i)];
    }
    // One change of the whole layout, not a word for every run of rows that goes or comes: a
    // header of 100,000 rows takes each such word in time that grows with its rows.
    placeAgain();
}

QList<const JournalFile::Entry *> JournalFilter::shown() const
{
    QList<const JournalFile::Entry *> rows;
    rows.reserve(rowCount());
    for (const int row : m_rows)
        rows.append(&journal()->entry(row));
    return rows;
}

QList<const JournalFile::Entry *> JournalFilter::shownUnordered() const
{
    QList<const JournalFile::Entry *> rows;
    const QList<JournalFile::Entry> &all = journal()->entries();
    rows.reserve(rowCount());
    for (int i = 0; i < all.size(); ++i) {
        if (size_t(i) < m_shownAt.size() && m_shownAt[size_t(i)] >= 0)
            rows.append(&all[i]);
    }
    return rows;
}

bool JournalFilter::accepts(int sourceRow) const
{
    if (!m_chosen.empty())
        return size_t(sourceRow) < m_chosen.size() && m_chosen[size_t(sourceRow)];
    return passesFilters(sourceRow);
}

bool JournalFilter::passesFilters(int sourceRow) const
{
    const JournalRecord &r = journal()->entry(sourceRow).record;
    const Filters &f = m_filters;
    if (!f.className.isEmpty() && r.className != f.className)
        return false;
    if (!f.test.isEmpty() && (r.testTitle != f.test || r.sha256 != f.sha256))
        return false;
    if (f.from.isValid() || f.to.isValid()) {
        const QDate day = r.started.date();
        if ((f.from.isValid() && day < f.from) || (f.to.isValid() && day > f.to))
            return false;
    }
    return m_foldedText.isEmpty() || journal()->searchText(sourceRow).contains(m_foldedText);
}
