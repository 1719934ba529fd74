#pragma once

#include "journal/ClassLive.h"

#include <QWidget>

class QLabel;
class QTableWidget;
class QTimer;

// «Класс сейчас»: the computers of the class with a run in progress or just finished, as their
// status files in the journal folder tell it, read again every two seconds (change notification
// does not cross a network share). One row per computer: the student, the test, the question k
// of n, the seconds left on it, leaves, whether the test is locked, the grade once finished;
// «молчит» for a computer silent for 30 s, «под вопросом» for a file its login does not own.
class frmClassLive final : public QWidget
{
    Q_OBJECT
public:
    enum Column {
        Computer,
        Student,
        Test,
        Question,
        TimeLeft,
        Leaves,
        Locked,
        Grade,
        State,
        ColumnCount
    };
    static constexpr int PollMilliseconds = 2000;

    explicit frmClassLive(
        QString journalFolder, ClassLive::Clock clock = {}, QWidget *parent = nullptr);

    // Reads the folder again and shows what it holds (what the timer does every two seconds).
    void poll();
    QTableWidget *table() const { return m_table; }

private:
    QString m_folder;
    ClassLive m_live;
    QTableWidget *m_table = nullptr;
    QLabel *m_count = nullptr;
    QTimer *m_timer = nullptr;
};
