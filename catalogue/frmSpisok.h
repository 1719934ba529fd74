#pragma once

#include <QMdiSubWindow>

class DialogServices;
class FrameServices;
struct GlobalModul;

// The catalogue editor: subjects on the left, the tests of the selected subject on the right.
// The frame adds it to its QMdiArea, then calls Load(); when Load() fails the frame discards it.
// Its menu-bar menus are offered as actions(), as the test window's are.
class frmSpisok : public QMdiSubWindow
{
    Q_OBJECT
public:
    frmSpisok(GlobalModul &state, DialogServices &dialogs, FrameServices &frame,
              QWidget *parent = nullptr);

    // The window's load: places it, reads the catalogue, fills the lists and shows it.
    // False when the catalogue could not be located (the message has been shown).
    bool Load();

private:
    GlobalModul &m_state;
    DialogServices &m_dialogs;
    FrameServices &m_frame;
};
