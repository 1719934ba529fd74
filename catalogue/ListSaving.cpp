#include "catalogue/ListSaving.h"

#include "catalogue/ListFile.h"
#include "core/DialogServices.h"

namespace ListSaving {

bool save(ListFile &list, DialogServices &dialogs)
{
    bool saved = list.Save();
    // The question waits for the user with the lock given up; a list that changed once more
    // meanwhile is asked about again.
    while (!saved && !list.changedElsewhere().isEmpty()) {
        const CatalogueReport &question = list.changedElsewhere();
        const DialogServices::Answer answer = dialogs.message(
            question.text, question.icon, DialogServices::Buttons::YesNoCancel, question.title);
        if (answer == DialogServices::Answer::Yes) {
            saved = list.saveOver();
            continue;
        }
        if (answer == DialogServices::Answer::No)
            list.loadAgain();
        return false;
    }
    return saved;
}

} // namespace ListSaving
