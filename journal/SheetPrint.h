#pragma once

#include <QString>

class QPrinter;

// The class sheet (ClassSheet::html) on paper or as a PDF file: the view's print and its "PDF"
// command, and erudan-journal --export of a .pdf, write it the same way.
namespace SheetPrint {

void print(QPrinter *printer, const QString &html);
// An A4 PDF, written whole or not at all (the file at path is replaced only by a whole one).
// False with a reason.
bool savePdf(const QString &path, const QString &html, QString *error = nullptr);

} // namespace SheetPrint
