#pragma once

#include "core/DialogServices.h"

#include <QString>

// What a catalogue operation has to tell the user, text and title as the message box shows
// them: the operation reports it, and the window that ran it shows it or asks with it.
struct CatalogueReport
{
    QString text;
    QString title;
    DialogServices::Icon icon = DialogServices::Icon::Warning;

    bool isEmpty() const { return text.isEmpty(); }
    // Shown with an OK button.
    void show(DialogServices &dialogs) const
    {
        dialogs.message(text, icon, DialogServices::Buttons::Ok, title);
    }
};
