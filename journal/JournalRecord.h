#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// How a run ended, as the journal names it.
enum class RunEnding {
    Finished, // the result window was shown
    Stopped, // "Остановить тест"
    Closed, // the test window was closed mid-run
    Left, // the program was left mid-run
};

// One run of one test by one student: a line of a journal file. Never the password.
struct JournalRecord
{
    QDateTime started; // local time with its offset from UTC
    QDateTime ended;
    QString computer;
    QString login;
    QString student; // empty unless the name was asked
    QString className;
    QString testTitle;
    QString testFile; // full path
    QString sha256; // of the test file's bytes, lower-case hex
    int asked = 0;
    int right = 0;
    int grade = 0;
    QList<int> wrongQuestions; // the file's numbers (1..50) of the questions answered wrong
    RunEnding ending = RunEnding::Finished;
    bool passwordLocked = false;

    bool operator==(const JournalRecord &o) const;
};

// The text of how a run ended: "завершён", "остановлен", "закрыт", "выход".
QString endingText(RunEnding ending);
