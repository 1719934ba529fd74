#include "journal/JournalPdf.h"

#include <QPageLayout>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

namespace JournalPdf {

bool write(const QString &path, const QString &title,
    const std::function<void(QPdfWriter &)> &paint, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        QPdfWriter pdf(&file);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Эрудан"));
        pdf.setResolution(300);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
            QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        paint(pdf);
    } // the writer finishes the file as it goes
    if (file.error() != QFileDevice::NoError || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void printHtml(const QString &html, QPagedPaintDevice *device)
{
    QTextDocument document;
    document.setHtml(html);
    document.print(device);
}

bool writeClassSheet(const QString &path, const QList<const JournalFile::Entry *> &rows,
    const ClassSheet::Heading &heading, QString *error)
{
    const QString html = ClassSheet::html(rows, heading);
    return write(
        path, QStringLiteral("Ведомость"), [&html](QPdfWriter &pdf) { printHtml(html, &pdf); },
        error);
}

} // namespace JournalPdf
