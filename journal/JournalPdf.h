#pragma once

#include "journal/ClassSheet.h"

#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPdfWriter;

// PDF files of the journal's sheets, written without a window (Qt Gui only, so that a command
// line can write them too), whole or not at all: the file at the path is replaced only by a
// finished one.
namespace JournalPdf {

// A4 pages at 300 dots per inch with 15 mm margins; paint draws them (newPage() between).
// False with a reason.
bool write(const QString &path, const QString &title,
    const std::function<void(QPdfWriter &)> &paint, QString *error = nullptr);

// An HTML document laid out on those pages.
void printHtml(const QString &html, QPagedPaintDevice *device);

// The class sheet of the records (ClassSheet::html) as a PDF.
bool writeClassSheet(const QString &path, const QList<const JournalFile::Entry *> &rows,
    const ClassSheet::Heading &heading, QString *error = nullptr);

} // namespace JournalPdf
