#pragma once

#include "formats/LackingCharacters.h"

#include <QString>
#include <QStringList>

class DialogServices;

// What the editor asks of the desktop besides the program's dialogs: the save dialog, a choice
// from a list and the replacements of an import. Tests answer from a queue.
class EditorServices
{
public:
    virtual ~EditorServices() = default;
    // The chosen file name, or the empty text when cancelled. filter as for
    // DialogServices::openFile.
    virtual QString saveFile(const QString &filter, const QString &suggested) = 0;
    // The index of the item chosen from items (current chosen at first), or -1 when cancelled.
    virtual int chooseItem(const QString &prompt, const QStringList &items, int current) = 0;
    // Whether the file of questions at file is to be imported with the characters of lacking
    // replaced as shown.
    virtual bool confirmReplacements(
        const QString &file, const QList<LackingCharacters::Place> &lacking)
        = 0;
};
