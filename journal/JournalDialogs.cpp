/*
 * Puts each request to the user in a blocking Qt dialog over m_parent and returns the choice
 * directly. The parent pointer is the only state, and it is not owned here.
 */
#include "journal/JournalDialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>

QString QtJournalDialogs::chooseFolder(const QString &start)
{
    return QFileDialog::getExistingDirectory(m_parent, QStringLiteral("Папка журнала"), start);
}

QString QtJournalDialogs::saveFile(const QString &title, const QString &filter, const QString &name)
{
    // Qt takes the suggested name before the filter, the reverse of this method's own order.
    return QFileDialog::getSaveFileName(m_parent, title, name, filter);
}

bool QtJournalDialogs::confirm(const QString &text, const QString &title)
{
    // No is the default button, so a hasty Enter refuses.
    return QMessageBox::question(
               m_parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void QtJournalDialogs::tell(const QString &text, const QString &title)
{
    QMessageBox::warning(m_parent, title, text);
}

void QtJournalDialogs::printPreview(std::function<void(QPrinter *)> paint)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, m_parent);
    dialog.setWindowTitle(QStringLiteral("Печать ведомости"));
    // The reference to paint holds because exec() returns only once the dialog is closed. The
    // signal comes again when the page setup changes, so paint must be able to draw everything
    // more than once.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
        [&paint](QPrinter *p) { paint(p); });
    dialog.exec();
}
