#pragma once

#include "journal/JournalFile.h"
#include "journal/JournalPick.h"

#include <QAbstractProxyModel>
#include <QAbstractTableModel>
#include <QDate>

#include <array>
#include <vector>

// The journal as a table: one row per record read, the columns the teacher reads.
class JournalModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        Date,
        Time,
        Class,
        Student,
        Test,
        Score,
        Grade,
        Ending,
        Computer,
        Leaves,
        Away,
        Resumes,
        ColumnCount
    };

    explicit JournalModel(QObject *parent = nullptr);

    void setEntries(QList<JournalFile::Entry> entries);
    const QList<JournalFile::Entry> &entries() const { return m_entries; }
    const JournalFile::Entry &entry(int row) const { return m_entries[row]; }
    // The teacher takes doubtful records (JournalFile::Entry::doubt) as they stand: they count
    // in the sums from now on, and when the journal is read again (JournalDoubt::acceptedKeys).
    void accept(const QList<int> &rows);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The student as the sheets name them: the name asked, else the login and computer.
    static QString studentOf(const JournalRecord &r);
    // Each question asked, the answer chosen and the seconds spent, a line each (the score's
    // tooltip).
    static QString answersTip(const JournalRecord &r);
    // How the run ended, marked «— под вопросом» while the record is doubtful and not accepted.
    static QString endingOf(const JournalFile::Entry &e);

    // Each row's place when sorted by the column (ascending; equal cells in the order of
    // time), worked out once per column and kept until the records change: sorting compares
    // two numbers.
    const std::vector<int> &ranks(int column) const;
    // A text as the search compares it: in any letter case, ё as е.
    static QString searchFolded(const QString &text);
    // The student, class, test, computer and login of a row in one text, searchFolded(), made once
    // for all rows, for the text filter.
    const QString &searchText(int row) const;

private:
    QList<JournalFile::Entry> m_entries;
    mutable std::array<std::vector<int>, ColumnCount> m_ranks;
    mutable std::vector<QString> m_search;
};

// Sorting and the teacher's filters over the records themselves (no text of a cell is made to
// compare or to match), the rows shown kept as a list of the records' numbers: a sort places
// each row by its rank (JournalModel::ranks) without comparing two rows, so a district's year
// of a million records sorts and filters at once.
class JournalFilter final : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit JournalFilter(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source) override;
    QModelIndex index(
        int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxy) const override;
    QModelIndex mapFromSource(const QModelIndex &source) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Equal cells in the order of time, as ranks() places them; descending is the reverse.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Empty: every class, every test. An invalid date leaves that end open. The text is looked
    // for, in any letter case, in the student, class, test, computer and login.
    struct Filters
    {
        QString className;
        QString test;
        // With test: the version, its file's SHA-256 (a title edited is another test).
        QString sha256;
        QDate from;
        QDate to;
        QString text;
        // One line per student and test, or all; which runs that line is chosen from.
        JournalPick::Attempt attempt = JournalPick::Attempt::All;
        bool allEndings = false;
        bool operator==(const Filters &o) const
        {
            return className == o.className && test == o.test && sha256 == o.sha256
                && from == o.from && to == o.to && text == o.text && attempt == o.attempt
                && allEndings == o.allEndings;
        }
    };
    // Filters the rows again only when something changed.
    void setFilters(const Filters &filters);

    // The records shown, in the order shown.
    QList<const JournalFile::Entry *> shown() const;
    // The same records in the order they were read (for sums, which need no order: no index of
    // the view is made for them).
    QList<const JournalFile::Entry *> shownUnordered() const;

private:
    const JournalModel *journal() const;
    bool passesFilters(int sourceRow) const;
    bool accepts(int sourceRow) const;
    // The rows shown, in the order of the sort; without telling the views.
    void place();
    // The same, told as a change of the layout: the selection and the current row stay on
    // their records.
    void placeAgain();

    Filters m_filters;
    QString m_foldedText;
    std::vector<bool> m_chosen; // by source row, while one line per student is asked for
    std::vector<int> m_rows; // the source row of each row shown
    std::vector<int> m_shownAt; // the row shown of each source row, -1 where it is not
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
