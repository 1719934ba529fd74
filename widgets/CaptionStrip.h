#pragma once

#include <QLabel>

// The window's title shown inside it, in a strip along its top, for where no window manager
// draws a title bar (a kiosk): a message box that would say only "Невозможно открыть файл!"
// then still says what it is about. The window's contents move down by the strip; the strip
// follows the window's width and title. With a window manager nothing is added.
class CaptionStrip final : public QLabel
{
    Q_OBJECT
public:
    // Adds the strip to window when shown is true (by default: when no window manager runs).
    static CaptionStrip *addTo(QWidget *window);
    static CaptionStrip *addTo(QWidget *window, bool shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit CaptionStrip(QWidget *window);
    void follow();
};
