#pragma once

#include "platform/CappedRead.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace Platform {

// How the lines of a journal file look: enough for the append to tell what a kill left of a
// line cut short from a whole line.
struct JournalLines
{
    QByteArray fileStart; // what a new or empty file begins with
    qsizetype maxLineBytes = 0; // no line written is longer, without its end
    // Whether a line, without its end, reads as whole.
    std::function<bool(QByteArrayView line)> whole;
};

// Appends one line (with its end) to a journal file as one write and flushes it, under an
// exclusive lock of the file that the system releases when its holder dies; a new or empty file
// gets form.fileStart in the same write. What a kill left of a line cut short at the end of the
// file is removed first; a whole last line without its end (a hand edit), or one longer than
// form.maxLineBytes, gets one, so that the new line always stands on its own. The folder is
// never made here: a share that is not mounted must not be replaced by a local folder of its
// name. False with a reason when the line could not be written.
//
// The folder may be shared with a class, so the file written is only ever this user's own: a
// link is not followed and a named pipe not waited on; a new file is made readable by its
// owner and the folder's group only (0640); an existing one is written only when it is a
// regular file of the current user with no other name (one hard link) and begins as a journal
// file does (form.fileStart), and it loses any rights others had to it. A file replaced by a
// rewrite while this append waited for its lock is opened again.
[[nodiscard]] bool appendJournal(const QString &path, const QByteArray &line,
    const JournalLines &form, QString *error = nullptr);

// Replaces a journal file with what edit makes of its bytes, holding the append's lock from
// the read to the moment the new file stands in its place, so that no line appended meanwhile
// is lost: appends wait, and then write to the new file. On Windows, which puts no new file in
// the place of an open one, the new bytes are written over the old ones instead, under the lock
// throughout, kept first in a side file that a power cut is recovered from (InPlaceRewrite.h). The
// file is opened as a reader of the folder would (no link followed, no pipe waited on) and never
// read past cap bytes; edit returns false with a reason to leave the file as it is. False with a
// reason when nothing was replaced.
using JournalEdit = std::function<bool(const QByteArray &bytes, QByteArray &out, QString *error)>;
[[nodiscard]] bool rewriteJournal(
    const QString &path, qint64 cap, const JournalEdit &edit, QString *error = nullptr);

// Reads a journal file for the view as readCapped does with links refused. On Windows, where a
// delete rewrites the file in place (InPlaceRewrite.h), the read takes the appends' lock shared,
// waiting for it a moment only; and a rewrite caught in the middle (holding the lock longer, or
// stopped by a power cut) is read as its side file says it ends. Elsewhere a rewrite puts a
// whole new file in place and the file is read as it stands.
CappedRead readJournal(const QString &path, qint64 cap);

} // namespace Platform
