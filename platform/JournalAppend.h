#pragma once

#include "core/JournalRecord.h"

#include <QString>

namespace Platform {

// Appends one record to a journal file as one write and flushes it, under an exclusive lock of
// the file that the system releases when its holder dies; a new or empty file gets the
// byte-order mark and the header row in the same write. What a kill left of a record cut short
// at the end of the file is removed first; a whole last line without its end (a hand edit) gets
// one. The folder is never made here: a share that is not mounted must not be replaced by a
// local folder of its name. False with a reason when the record could not be written.
[[nodiscard]] bool appendJournal(
    const QString &path, const JournalRecord &record, QString *error = nullptr);

} // namespace Platform
