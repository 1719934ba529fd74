#pragma once

#include "core/DialogServices.h"

#include <QList>
#include <QUrl>

class QFileDialog;

// The dialog services as the program's user meets them: QMessageBox, QInputDialog and
// QFileDialog, application-modal over the active window.
class QtDialogServices final : public DialogServices
{
public:
    Answer message(const QString &text, Icon icon, Buttons buttons, const QString &title) override;
    QString input(const QString &prompt, const QString &title,
        const QString &defaultText = QString()) override;
    QString openFile(const QString &filter) override;
    // An input box named "dlgPassword" whose field shows dots.
    QString password(const QString &prompt, const QString &title) override;

    // "description|pattern|description|pattern|" to Qt's "description (pattern);;..." form.
    static QString toQtFilter(const QString &filter);

    // The open dialog as openFile() shows it: Qt's own dialog in open mode for any file, so that
    // a typed name that does not exist comes back to the caller, whose message reports it. It
    // starts in the current folder with no file name.
    static void prepareOpenDialog(QFileDialog &dialog, const QString &filter);
    // Qt's own dialog (open or save) with the side bar below and the file types in Russian.
    static void preparePlaces(QFileDialog &dialog);
    // The side bar: the sample tests' folder, the home and the documents folders ahead of the
    // dialog's own places, each once and only where it exists.
    static QList<QUrl> sidebarPlaces(const QList<QUrl> &ownPlaces);
    // The name the side bar gives a place of ours ("Примеры тестов", "Домашняя папка",
    // "Документы"), or the empty text for the dialog's own places, which keep their names.
    static QString placeName(const QUrl &place);
};
