#include "runner/frmTestForm.h"

#include "core/GlobalModul.h"

// Placeholder: the window is filled in by the test window work.
frmTestForm::frmTestForm(GlobalModul &state, DialogServices &dialogs, FrameServices &frame,
                         QWidget *parent)
    : QMdiSubWindow(parent)
    , m_state(state)
    , m_dialogs(dialogs)
    , m_frame(frame)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

frmTestForm::~frmTestForm() = default;

bool frmTestForm::Load()
{
    if (!m_test.OpenFile(m_state, m_dialogs))
        return false;
    setWindowTitle(m_test.TestTitle);
    showMaximized();
    return true;
}
