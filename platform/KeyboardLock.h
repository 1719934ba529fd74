#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

// Holds the keyboard for the program while a run goes on in the exam mode, so that no other
// program gets a key, the window manager's Alt+Tab included.
// On X11 it is an X keyboard grab on the frame's window: every key comes to the program, which
// hands it to its own window that has the focus (a dialog of its own too). A menu of the program
// takes the grab while it is open and lets it go when it closes; the grab is taken again then.
// On Windows a low-level keyboard hook swallows the keys that switch away (Alt+Tab, Alt+Esc,
// Ctrl+Esc, the Windows keys); Ctrl+Alt+Del no program can stop (the system's policies do).
// Elsewhere (offscreen, Wayland) it holds nothing.
class KeyboardLock final : public QObject
{
    Q_OBJECT
public:
    explicit KeyboardLock(QObject *parent = nullptr);
    ~KeyboardLock() override;
    Q_DISABLE_COPY_MOVE(KeyboardLock)

    // Holds the keyboard for window from now on; true when the system took it.
    bool hold(QWindow *window);
    void release();
    bool isHeld() const { return m_window != nullptr; }

    // Windows virtual-key codes of the keys the hook swallows.
    enum VirtualKey : int {
        Tab = 0x09,
        Escape = 0x1B,
        LeftWin = 0x5B,
        RightWin = 0x5C,
        Apps = 0x5D
    };
    // Whether the hook swallows this key press: the keys that switch to another program or open
    // the system's menu.
    static bool swallowsKey(int virtualKey, bool altDown, bool ctrlDown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool grab();

    QPointer<QWindow> m_window;
    bool m_regrabPending = false;
};
