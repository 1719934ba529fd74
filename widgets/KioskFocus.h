#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Gives the keyboard to the program's active window where no window manager does (an X display
// without one: a kiosk or a thin client). There a window gets the focus only when the program
// asks for it, so without this the keys would do nothing at start-up and again after every
// dialog or message box, until the user clicked. Whenever one of the program's windows is shown
// or goes away, the open modal window, else the window active last that is still on screen, is
// activated: closing a dialog gives the keyboard back to the window it was opened from, not to
// another window shown later and left open beside it (the about box). Menus, tooltips and the like
// take the keyboard themselves and are left out. Installed on the application; with a window
// manager it does nothing.
class KioskFocus final : public QObject
{
    Q_OBJECT
public:
    // `needed` says whether the program must give the focus itself; by default, whether no
    // window manager runs. Asked each time, so a window manager started later takes over.
    explicit KioskFocus(std::function<bool()> needed = {}, QObject *parent = nullptr);
    ~KioskFocus() override;

    // The window that gets the keyboard now, or null.
    QWidget *target() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void activateSoon();
    void activateTarget();

    std::function<bool()> m_needed;
    // The program's windows in the order they were last shown or activated; a window shown is
    // about to be activated, so it counts as the newest.
    QList<QPointer<QWidget>> m_recent;
    bool m_pending = false;
};
