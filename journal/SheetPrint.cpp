#include "journal/SheetPrint.h"

#include "journal/JournalPdf.h"

#include <QPdfWriter>
#include <QPrinter>

namespace SheetPrint {

void print(QPrinter *printer, const QString &html)
{
    JournalPdf::printHtml(html, printer);
}

bool savePdf(const QString &path, const QString &html, QString *error)
{
    // The same pages as the view's PDF of the sheet.
    return JournalPdf::write(
        path, QStringLiteral("Ведомость"),
        [&html](QPdfWriter &pdf) { JournalPdf::printHtml(html, &pdf); }, error);
}

} // namespace SheetPrint
