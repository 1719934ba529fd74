#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// What the teacher changed in how one test file is scored, after its runs: a question dropped
// (it counts for nobody) or a second answer accepted as right. The records themselves never
// change: the analysis and the grades are computed again with the re-scorings applied.
//
// They are kept as lines in UTF-8 files of the journal folder, each saying who (the login), when
// and what: each teacher writes a file of their own (fileNameOf), so that a student who makes a
// file of that name first blocks nothing. The folder may be written by the class, so a file is
// believed only when it is a regular file of the user reading or of the administrator (root),
// or on Unix of another teacher (a member of the folder's group, in a folder prepared as
// FolderRights prepares it): a file a student planted, linked or put there as a pipe is not
// read, and the reason is told.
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

// The names of the files in the journal folder, not *.csv, so that no journal read takes them:
// every teacher's re-scorings went to FileName once, and it is still read; each now goes to
// fileNameOf(the login), or, where someone else's file took that name first, to a file made
// under that name with a random ending (erudan-rescoring-ivanova-Xq3….txt). Every file of the
// folder whose name matches FilePattern is read.
inline constexpr const char FileName[] = "erudan-rescoring.txt";
inline constexpr const char FilePattern[] = "erudan-rescoring*.txt";
QString fileNameOf(const QString &login);

struct Contents
{
    QList<Change> changes; // every line read, for every test file
    // Why the file was not believed or which lines were not read, in Russian; empty when all
    // was read (or there is no file).
    QStringList problems;
};

// Reads every file of the folder with its name matching FilePattern (none is no problem), the
// changes of all in the order they were made (by their time; of one time, as written). A file
// is refused whole, with the reason, when it is not a regular file of its own (a link, a pipe,
// a device), or belongs to another user than the one reading (root and, on Unix, the members of
// the folder's group excepted), or is larger than a teacher ever writes.
Contents read(const QString &folder);
// Parses the bytes of such a file; a line that is no whole change is a problem, not a change.
Contents parse(const QByteArray &bytes);

// One line, with its end.
QByteArray line(const Change &change);
// Appends one change to the file of its teacher (change.who) in the folder
// (Platform::appendJournal: locked, one write, only into a file of this user's own): the one of
// fileNameOf when it is this user's, else one of this user's made before with a random ending,
// else a new one made so. False with a reason when it could not be written.
[[nodiscard]] bool append(const QString &folder, const Change &change, QString *error = nullptr);

} // namespace Rescoring
