#pragma once

#include "core/JournalFile.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QDate>

// The journal as a table: one row per record read, the columns the teacher reads.
class JournalModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Date, Time, Class, Student, Test, Score, Grade, Ending, Computer, ColumnCount };

    explicit JournalModel(QObject *parent = nullptr);

    void setEntries(QList<JournalFile::Entry> entries);
    const QList<JournalFile::Entry> &entries() const { return m_entries; }
    const JournalFile::Entry &entry(int row) const { return m_entries[row]; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The student as the sheets name them: the name asked, else the login and computer.
    static QString studentOf(const JournalRecord &r);

private:
    QList<JournalFile::Entry> m_entries;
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
    void setClass(const QString &className);
    void setTest(const QString &title);
    void setDates(const QDate &from, const QDate &to);
    void setText(const QString &text);

    // The records shown, in the order shown.
    QList<const JournalFile::Entry *> shown() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    const JournalModel *journal() const;

    QString m_class;
    QString m_test;
    QDate m_from;
    QDate m_to;
    QString m_text;
};
