#pragma once

#include "core/DialogServices.h"

// Dialog services that answer every box at once, as a user who presses Enter: Ok (also for the
// Yes/No boxes), the empty text for input and file dialogs. Counts the message boxes.
class SilentDialogs final : public DialogServices
{
public:
    Answer message(const QString &, Icon, Buttons, const QString &) override
    {
        ++messages;
        return Answer::Ok;
    }
    QString input(const QString &, const QString &, const QString &) override { return {}; }
    QString openFile(const QString &) override { return {}; }

    int messages = 0;
};
