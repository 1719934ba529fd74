#include "result/frmResult.h"

// Placeholder: the window is filled in by the result work.
frmResult::frmResult(const GlobalModul &state, DialogServices &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_dialogs(dialogs)
{
}

void frmResult::showModal(const GlobalModul &state, DialogServices &dialogs, QWidget *parent)
{
    frmResult window(state, dialogs, parent);
    window.exec();
}
