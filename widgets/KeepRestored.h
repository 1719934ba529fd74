#pragma once

#include <QObject>

class QWidget;

// Brings a top-level window back the moment it is minimised. For windows that have no minimise
// button, which some window managers offer to minimise all the same: a minimised modal window
// would leave the program blocked with nothing on screen to answer.
class KeepRestored : public QObject
{
    Q_OBJECT
public:
    // Watches window for as long as it lives (it becomes the parent).
    explicit KeepRestored(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restore();

    QWidget *m_window;
};
