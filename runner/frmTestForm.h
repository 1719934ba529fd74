#pragma once

#include "runner/TestFile.h"

#include <QMdiSubWindow>

class DialogServices;
class FrameServices;
struct GlobalModul;

// The window in which one test is taken: a child of the main window.
// The frame adds it to its QMdiArea, then calls Load(); a window whose Load() fails is
// discarded without being shown. Its menu-bar menus are offered as actions() (each a QMenu's
// menuAction(), in order); the frame shows them while this window is active.
class frmTestForm : public QMdiSubWindow
{
    Q_OBJECT
public:
    frmTestForm(GlobalModul &state, DialogServices &dialogs, FrameServices &frame,
                QWidget *parent = nullptr);
    ~frmTestForm() override;

    // Reads the test named by TestFilePath, sizes and centres the window, captions it with the
    // title and shows it maximised. False when the test could not be loaded (the loader has
    // shown its message).
    bool Load();

    const TestFile &test() const { return m_test; }

private:
    GlobalModul &m_state;
    DialogServices &m_dialogs;
    FrameServices &m_frame;
    TestFile m_test;
};
