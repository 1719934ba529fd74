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
// or goes away, the open modal window, else the window shown last that is still on screen, is
// activated. Menus, tooltips and the like take the keyboard themselves and are left out.
// Installed on the application; with a window manager it does nothing.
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
    QList<QPointer<QWidget>> m_shown; // the program's windows in the order they were shown
    bool m_pending = false;
};
