#pragma once

#include "journal/JournalFile.h"

#include <QString>

// The records shown, written out for a spreadsheet or the class register.
namespace JournalExport {

// The journal's own form (UTF-8 with a byte-order mark, ';' between fields, a header row),
// replacing the file whole. A text a student typed (name, class, title) that a spreadsheet
// would take for a formula (beginning with '=', '+', '-', '@', a tab or a carriage return)
// gets a leading apostrophe, so that it is shown as text and never run. False with a reason.
bool toCsv(
    const QString &path, const QList<const JournalFile::Entry *> &rows, QString *error = nullptr);

// Whether this build writes .xlsx (through libxlsxwriter).
bool xlsxAvailable();
// The rows a sheet holds, the header row among them.
constexpr int SheetRows = 1048576;
// Sheets with the header row; dates and times as spreadsheet dates, counts and grades as
// numbers (in the C locale's form, whatever the user's), texts as text cells. Rows past a
// sheet's sheetRows go on to the next sheet, "Журнал (2)" and on. Written to a temporary file
// first; the file at path is replaced only by a whole one. False with a reason (always, without
// libxlsxwriter).
bool toXlsx(const QString &path, const QList<const JournalFile::Entry *> &rows,
    QString *error = nullptr, int sheetRows = SheetRows);

// The text as exported to CSV: with a leading apostrophe when a spreadsheet would run it.
QString csvText(const QString &text);

} // namespace JournalExport
