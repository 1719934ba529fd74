#pragma once

#include "journal/JournalFile.h"

#include <QString>

// The records shown, written out for a spreadsheet or the class register.
namespace JournalExport {

// The journal's own form (UTF-8 with a byte-order mark, ';' between fields, a header row),
// replacing the file whole. False with a reason.
bool toCsv(
    const QString &path, const QList<const JournalFile::Entry *> &rows, QString *error = nullptr);

// Whether this build writes .xlsx (through libxlsxwriter).
bool xlsxAvailable();
// One sheet with the header row; dates and times as spreadsheet dates, counts and grades as
// numbers. False with a reason (always, without libxlsxwriter).
bool toXlsx(
    const QString &path, const QList<const JournalFile::Entry *> &rows, QString *error = nullptr);

} // namespace JournalExport
