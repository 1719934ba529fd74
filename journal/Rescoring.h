#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// What the teacher changed in how one test file is scored, after its runs: a question dropped
// (it counts for nobody) or a second answer accepted as right. The records themselves never
// change: the analysis and the grades are computed again with the re-scorings applied.
//
// They are kept as lines in one UTF-8 file of the journal folder (FileName), each saying who
// (the login), when and what. The folder may be written by the class, so the file is believed
// only when it is a regular file of the user reading it or of the administrator (root): a file
// a student planted, linked or put there as a pipe is not read, and the reason is told.
namespace Rescoring {

enum class Kind {
    Drop, // the question counts for nobody
    AcceptAnswer, // the answer is right as well as the key
    Withdraw, // an earlier drop (answer 0) or acceptance (answer n) of the question no longer holds
};

struct Change
{
    Kind kind = Kind::Drop;
    QString sha256; // of the test file, lower-case hex
    int question = 0; // its number in the test file (1..50)
    int answer = 0; // its number in the file (1..5), for AcceptAnswer and Withdraw of one
    QString who; // the login of the teacher
    QDateTime when; // local time with its offset from UTC
    bool operator==(const Change &o) const;
};

// In Russian, as every report names it: "Вопрос 3 не засчитывается (ivanova, 03.09.2026 14:05)",
// "Вопрос 5: ответ 2 тоже верный (ivanova, 03.09.2026 14:07)".
QString description(const Change &change);

// The changes in force for one test file, in the order made: a Withdraw removes what it names
// from those before it and is not itself in the list.
QList<Change> inForce(const QList<Change> &changes, const QString &sha256);

// The name of the file in the journal folder. Not *.csv, so that no journal read takes it.
inline constexpr const char FileName[] = "erudan-rescoring.txt";

struct Contents
{
    QList<Change> changes; // every line read, for every test file
    // Why the file was not believed or which lines were not read, in Russian; empty when all
    // was read (or there is no file).
    QStringList problems;
};

// Reads the folder's file (a missing file is no problem). Refused whole, with the reason,
// when it is not a regular file of its own (a link, a pipe, a device), or belongs to another
// user than the one reading (root excepted), or is larger than a teacher ever writes.
Contents read(const QString &folder);
// Parses the bytes of such a file; a line that is no whole change is a problem, not a change.
Contents parse(const QByteArray &bytes);

// One line, with its end.
QByteArray line(const Change &change);
// Appends one change to the folder's file (Platform::appendJournal: locked, one write, only
// into a file of this user's own). False with a reason when it could not be written.
[[nodiscard]] bool append(const QString &folder, const Change &change, QString *error = nullptr);

} // namespace Rescoring
