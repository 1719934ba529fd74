#pragma once

#include "journal/ClassLive.h"

#include <QThread>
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
    ~frmClassLive() override;

    // Reads the folder again, here and now, and shows what it holds (as the window opens, and in
    // tests; not once polling has started).
    void poll();
    // From now on the folder is read every two seconds in a thread of its own, so that a slow
    // share never holds up the window; a read still going when the next is due is not doubled.
    void startPolling();
    QTableWidget *table() const { return m_table; }

private:
    void showRows(const QList<ClassLive::Row> &rows);
    void pollInTheBackground();

    QString m_folder;
    ClassLive m_live; // read only by the reading thread once polling has started
    QTableWidget *m_table = nullptr;
    QLabel *m_count = nullptr;
    QTimer *m_timer = nullptr;
    QThread m_reader;
    QObject *m_readerContext = nullptr; // lives in m_reader
    bool m_reading = false;
};
