#pragma once

#include "journal/JournalRecord.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// Whether a record read back can be taken as the run it says it was. A class may write the
// journal folder, so a student can put lines in a file of their own, or make a classmate's file
// in advance: a record is doubtful when its computer and login are not those its file is named
// after, when the file belongs to a user other than the record's login, or when its counts
// cannot come from a run.
namespace JournalDoubt {

// Why the record is doubtful, in Russian; empty when it is not. fileName is the file's name
// without its folder; ownerId the file owner's user id and loginId the record's login's
// (Platform::userIdOf), where the system tells them: the owner is compared only with a login
// that this computer's user database knows.
QString of(const JournalRecord &record, const QString &fileName, std::optional<uint> ownerId,
    std::optional<uint> loginId);
// The same, told whether the file is named after the record's computer and login
// (JournalFile::fileName), for a reader that works that out once for the records alike.
QString ofMatched(const JournalRecord &record, bool fileNamedAfterRecord,
    std::optional<uint> ownerId, std::optional<uint> loginId);

// Why the counts of a record cannot come from a run, or empty: a grade that does not follow
// from the counts asked and right, a question answered wrong twice, or more questions answered
// wrong than were asked and not answered right.
QString countsDoubt(const JournalRecord &record);

// What the teacher accepted is kept in the teacher's own settings ([JournalView] Accepted), each
// record by the SHA-256 of its file's path and its line's bytes as they stand in the file
// (without its end), so that it stays accepted when the journal is read again, however a later
// version writes or reads that line, and a line changed since is doubtful again. A line written
// back as it was read keeps the key it had when the key was made of the line as written.
QByteArray acceptanceKey(const QString &file, QByteArrayView line);
QSet<QByteArray> acceptedKeys();
void rememberAccepted(const QList<QByteArray> &keys);

} // namespace JournalDoubt
