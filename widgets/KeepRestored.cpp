#include "widgets/KeepRestored.h"

#include <QEvent>
#include <QWidget>

KeepRestored::KeepRestored(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

bool KeepRestored::eventFilter(QObject *watched, QEvent *event)
{
    // Restored from the event loop: changing the state inside its own change event would be
    // undone by the rest of that change.
    if (watched == m_window && event->type() == QEvent::WindowStateChange
        && m_window->isMinimized())
        QMetaObject::invokeMethod(this, &KeepRestored::restore, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void KeepRestored::restore()
{
    if (!m_window->isVisible() || !m_window->isMinimized())
        return;
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
