#pragma once

#include "core/DialogServices.h"

// The dialog services as the program's user meets them: QMessageBox, QInputDialog and
// QFileDialog, application-modal over the active window.
class QtDialogServices final : public DialogServices
{
public:
    Answer message(const QString &text, Icon icon, Buttons buttons, const QString &title) override;
    QString input(const QString &prompt, const QString &title,
        const QString &defaultText = QString()) override;
    QString openFile(const QString &filter) override;

    // "description|pattern|description|pattern|" to Qt's "description (pattern);;..." form.
    static QString toQtFilter(const QString &filter);
};
