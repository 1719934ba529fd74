#pragma once

#include "journal/JournalFile.h"

#include <QString>

// The class sheet that is printed or saved as PDF: for each test and day of the records shown,
// the students with their right answers of those asked and their grade, as HTML for a
// QTextDocument.
namespace ClassSheet {

QString html(const QList<const JournalFile::Entry *> &rows);

} // namespace ClassSheet
