#pragma once

#include "journal/JournalFile.h"
#include "journal/JournalPick.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QSortFilterProxyModel>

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
// compare or to match, so a year of a school sorts and filters at once).
class JournalFilter final : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit JournalFilter(QObject *parent = nullptr);

    // Empty: every class, every test. An invalid date leaves that end open. The text is looked
    // for, in any letter case, in the student, class, test, computer and login.
    struct Filters
    {
        QString className;
        QString test;
        QDate from;
        QDate to;
        QString text;
        // One line per student and test, or all; which runs that line is chosen from.
        JournalPick::Attempt attempt = JournalPick::Attempt::All;
        bool allEndings = false;
        bool operator==(const Filters &o) const
        {
            return className == o.className && test == o.test && from == o.from && to == o.to
                && text == o.text && attempt == o.attempt && allEndings == o.allEndings;
        }
    };
    // Filters the rows again only when something changed.
    void setFilters(const Filters &filters);

    // The records shown, in the order shown.
    QList<const JournalFile::Entry *> shown() const;
    // The same records in the order they were read (for sums, which need no order: no index of
    // the view is made for them).
    QList<const JournalFile::Entry *> shownUnordered() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    const JournalModel *journal() const;
    bool passesFilters(int sourceRow) const;

    Filters m_filters;
    QString m_foldedText;
    std::vector<bool> m_chosen; // by source row, while one line per student is asked for
};
