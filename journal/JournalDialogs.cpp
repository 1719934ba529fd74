#include "journal/JournalDialogs.h"

#include "platform/SaveFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

QString QtJournalDialogs::chooseFolder(const QString &start)
{
    return QFileDialog::getExistingDirectory(m_parent, QStringLiteral("Папка журнала"), start);
}

QString QtJournalDialogs::saveFile(const QString &title, const QString &filter, const QString &name)
{
    const QString start
        = QDir(Platform::saveDialogFolder(Platform::SavingProgram::Journal)).filePath(name);
    QString path = QFileDialog::getSaveFileName(m_parent, title, start, filter);
    if (path.isEmpty())
        return path;
    Platform::rememberSaveFolder(Platform::SavingProgram::Journal, path);
    return QDir::toNativeSeparators(path);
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

QString QtJournalDialogs::askText(const QString &text, const QString &title, const QString &start)
{
    bool ok = false;
    const QString typed
        = QInputDialog::getText(m_parent, title, text, QLineEdit::Normal, start, &ok);
    return ok ? typed.trimmed() : QString();
}

void QtJournalDialogs::printPreview(std::function<void(QPrinter *)> paint)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, m_parent);
    dialog.setWindowTitle(QStringLiteral("Печать ведомости"));
    putPrintFirst(dialog);
    // A page read at a glance: most of the screen, not the dialog's small default.
    if (m_parent)
        dialog.resize(m_parent->screen()->availableGeometry().size() * 0.9);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
        [&paint](QPrinter *p) { paint(p); });
    dialog.exec();
}

void QtJournalDialogs::putPrintFirst(QPrintPreviewDialog &dialog)
{
    auto *bar = dialog.findChild<QToolBar *>();
    if (!bar || bar->actions().size() < 3)
        return;
    // The last two: the page setup and the print command.
    const QList<QAction *> actions = bar->actions();
    QAction *print = actions.constLast();
    QAction *setup = actions[actions.size() - 2];
    QAction *first = actions.constFirst();
    bar->removeAction(print);
    bar->removeAction(setup);
    bar->insertAction(first, print);
    bar->insertAction(first, setup);
    bar->insertSeparator(first);
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(print)))
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}
