#pragma once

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
[[nodiscard]] bool appendJournal(const QString &path, const QByteArray &line,
    const JournalLines &form, QString *error = nullptr);

} // namespace Platform
