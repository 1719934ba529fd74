#pragma once

#include <QString>

class DialogServices;

// What the editor asks of the desktop besides the program's dialogs: the save dialog. Tests
// answer from a queue.
class EditorServices
{
public:
    virtual ~EditorServices() = default;
    // The chosen file name, or the empty text when cancelled. filter as for
    // DialogServices::openFile.
    virtual QString saveFile(const QString &filter, const QString &suggested) = 0;
};
