#pragma once

#include "editor/EditorServices.h"

// The save dialog as the user meets it: Qt's own file dialog, application-modal; a choice from a
// list in Qt's input box; the replacements of an import in ReplacementDialog.
class QtEditorServices final : public EditorServices
{
public:
    QString saveFile(const QString &filter, const QString &suggested) override;
    int chooseItem(const QString &prompt, const QStringList &items, int current) override;
    bool confirmReplacements(
        const QString &file, const QList<LackingCharacters::Place> &lacking) override;
};
