#pragma once

#include "journal/JournalSink.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

namespace Platform {
class HeldFile;
}

// A run's progress file, beside the journal file its record goes to: made and held (locked) by
// the program while the run goes on, its first line the run's record as begun (a journal line),
// then a line for each question shown and each answer given, each written whole. The run's own
// record, once written, removes it; one that nobody holds any more is the run of a program that
// died, and is completed as «прерван» with what it had, or continued where it stopped.
//
// The lines after the first, each ended by CR LF:
//   T kk:ssssssssss   right after the first line, of fixed size and written over in place: the
//                     seconds left on the kk-th question asked (00: none kept yet)
//   O r:r:…           the rows of the questions the run asks, in the order asked
//   Q r:a0:a1:…:a5    the question of row r shown, its answers in that order (as AnswerOrder);
//                     "Q r" when the order cannot be kept
//   A q:a:s:right     an answer given: the row, the answer chosen, the seconds, 1 when right
//   R                 the run was continued after its program died
namespace RunProgress {

// "<journal file's name without .csv>~<start in ms>-<process>.run": never a journal file, and
// told apart by the journal file's name before the '~'.
QString fileName(const QString &journalFileName, const QDateTime &started, qint64 process);

// Begins a progress file in the folder for the run whose record begins so; nothing (with a
// reason) when the folder cannot take it.
std::unique_ptr<JournalProgress> begin(
    const QString &folder, const JournalRecord &record, QString *error = nullptr);

// What a progress file tells of its run, enough to continue it.
struct Saved
{
    // As begun, with the answers given (not the question on screen), the right count and the
    // resumes so far; «прерван», ended when the file was last written.
    JournalRecord record;
    QList<int> order; // the rows asked, in order; empty when not kept
    int shownRow = 0; // the question on screen and not answered, 0 for none
    AnswerOrder answerOrder {};
    bool answerOrderKnown = false;
    int timeQuestion = 0; // the question (its number in the run) the time left is of, 0: none
    int timeLeft = 0;
    qint64 timeSlot = -1; // where the "T" line stands, -1 when the file has none
};
// False when the bytes begin with no whole record.
bool read(const QByteArray &bytes, const QDateTime &lastWritten, Saved &out);

// The record of a run whose progress file holds these bytes, last written then: «прерван», with
// the answers given and the question on screen as asked and not answered. False when the bytes
// begin with no whole record.
bool recordOf(const QByteArray &bytes, const QDateTime &lastWritten, JournalRecord &out);

// A run left by a program that died, taken over: nobody else can take it while this holds it.
struct LeftRun
{
    std::unique_ptr<Platform::HeldFile> file;
    Saved saved;
    LeftRun();
    LeftRun(LeftRun &&) noexcept;
    LeftRun &operator=(LeftRun &&) noexcept;
    ~LeftRun();
};

// Takes over every progress file in the folder of journalFileName's runs that could be
// continued: nobody holds it, it is a regular file of this user's own with one name, not
// larger than a progress file grows, begins with a whole record of that journal file's computer
// and login and keeps the order of its questions. The others are left for completeLeft().
std::vector<LeftRun> takeLeft(const QString &folder, const QString &journalFileName);

// Continues a run taken over: the file says so ("R") and keeps its progress from now on.
std::unique_ptr<JournalProgress> adopt(LeftRun &&run);

// Completes a run taken over as «прерван», as completeLeft() does. True when its record was
// appended.
bool completeTaken(LeftRun &&run);

// Completes every progress file in the folder whose journal file's name is journalFileName (any
// when empty), that nobody holds and that was last written at least minAgeSeconds ago: its
// record is appended to its journal file unless already there, and the progress file goes.
// Returns how many records were appended.
int completeLeft(const QString &folder, const QString &journalFileName, qint64 minAgeSeconds);

} // namespace RunProgress
