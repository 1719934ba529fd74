#include "catalogue/frmSpisok.h"

// Placeholder: the window is filled in by the catalogue work.
frmSpisok::frmSpisok(GlobalModul &state, DialogServices &dialogs, FrameServices &frame,
                     QWidget *parent)
    : QMdiSubWindow(parent)
    , m_state(state)
    , m_dialogs(dialogs)
    , m_frame(frame)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Редактор списка"));
}

bool frmSpisok::Load()
{
    show();
    return true;
}
