#pragma once

#include <QLabel>

class QMenuBar;

// The window's title shown in the free part of its menu bar, for where no window manager draws a
// title bar (a kiosk). A test window maximised inside the frame has no title bar of its own: its
// title is in the frame's ("Эрудан - [Вслух]"), which then stood nowhere. The title sits between
// the last menu and the maximised child's buttons, so nothing moves or changes size; it follows
// the window's title, the menus and the bar's width. With a window manager nothing is added.
class MenuBarCaption final : public QLabel
{
    Q_OBJECT
public:
    // Adds the title to bar when shown is true (by default: when no window manager runs).
    static MenuBarCaption *addTo(QMenuBar *bar, QWidget *window);
    static MenuBarCaption *addTo(QMenuBar *bar, QWidget *window, bool shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MenuBarCaption(QMenuBar *bar, QWidget *window);
    void followLater();
    void follow();

    QMenuBar *m_bar;
    QWidget *m_window;
    bool m_followPending = false;
};
