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
    Left, // the program was left mid-run (or ended by the system: a logout, a lost display)
    Interrupted, // found unfinished later: the program died mid-run
};

// One question asked in a run: its number in the test file (1..50), the answer chosen by its
// number in the file (1..5; 0 when none was chosen) and the whole seconds spent on it.
struct JournalAnswer
{
    int question = 0;
    int answer = 0;
    int seconds = 0;
    bool operator==(const JournalAnswer &o) const
    {
        return question == o.question && answer == o.answer && seconds == o.seconds;
    }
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
    // Every question asked, in the order asked; unknown for records written before they were
    // kept.
    QList<JournalAnswer> answers;
    bool answersKnown = true;
    // How often the student left the test window mid-run and the whole seconds spent away, and
    // how often the run was continued after the program died; unknown (and left out when
    // written again) for records written before they were kept.
    int leaves = 0;
    int secondsAway = 0;
    int resumes = 0;
    bool leavesKnown = true;

    bool operator==(const JournalRecord &o) const;
};

// Moved as its bytes (its texts, times and lists are).
Q_DECLARE_TYPEINFO(JournalAnswer, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(JournalRecord, Q_RELOCATABLE_TYPE);

// A class as the journal keeps it, so that one class is one name however it was typed: in
// capitals, a Latin letter that looks like a Cyrillic one (A, B, C, E, H, K, M, O, P, T, X)
// taken for it, blanks around and between a number and a letter dropped, other runs of blanks
// made one space: "8а", " 8 А", "8A" are "8А".
QString normalClassName(const QString &name);

// The text of how a run ended: "завершён", "остановлен", "закрыт", "выход", "прерван".
QString endingText(RunEnding ending);
