#pragma once

#include "editor/EditorServices.h"

// An editor whose save dialog, list choice and replacements are always cancelled: for runs that
// save only to a path they name themselves.
class NoEditorServices final : public EditorServices
{
public:
    QString saveFile(const QString &, const QString &) override { return QString(); }
    int chooseItem(const QString &, const QStringList &, int) override { return -1; }
    bool confirmReplacements(const QString &, const QList<LackingCharacters::Place> &) override
    {
        return false;
    }
};
