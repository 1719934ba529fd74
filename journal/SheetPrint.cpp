#include "journal/SheetPrint.h"

#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>

namespace SheetPrint {

void print(QPrinter *printer, const QString &html)
{
    QTextDocument sheet;
    sheet.setHtml(html);
    sheet.print(printer);
}

bool savePdf(const QString &path, const QString &html, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        // The resolution of a printer's high resolution, so that the page is laid out as
        // printed.
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(QStringLiteral("Ведомость"));
        QTextDocument sheet;
        sheet.setHtml(html);
        sheet.print(&writer);
    }
    if (file.error() != QFileDevice::NoError || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace SheetPrint
