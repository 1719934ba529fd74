#include "widgets/MenuBarCaption.h"

#include "platform/WindowSystem.h"
#include "widgets/WindowTitle.h"

#include <QAction>
#include <QEvent>
#include <QMenuBar>
#include <QMetaObject>

namespace {

constexpr int Gap = 12; // pixels kept free beside the menus and the buttons

} // namespace

MenuBarCaption *MenuBarCaption::addTo(QMenuBar *bar, QWidget *window)
{
    return addTo(bar, window, Platform::windowManagerMissing());
}

MenuBarCaption *MenuBarCaption::addTo(QMenuBar *bar, QWidget *window, bool shown)
{
    if (!shown || bar == nullptr || window == nullptr)
        return nullptr;
    return new MenuBarCaption(bar, window);
}

MenuBarCaption::MenuBarCaption(QMenuBar *bar, QWidget *window)
    : QLabel(bar)
    , m_bar(bar)
    , m_window(window)
{
    setObjectName(QStringLiteral("lblMenuCaption"));
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents); // the bar's clicks stay the bar's
    bar->installEventFilter(this);
    window->installEventFilter(this);
    follow();
}

bool MenuBarCaption::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowTitleChange:
    case QEvent::ModifiedChange:
        if (watched == m_window)
            followLater();
        break;
    case QEvent::Resize:
    case QEvent::LayoutRequest:
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
    case QEvent::ActionRemoved:
    case QEvent::ChildAdded: // a maximised child puts its buttons in the bar's corners
    case QEvent::ChildRemoved:
        if (watched == m_bar)
            followLater();
        break;
    default:
        break;
    }
    return QLabel::eventFilter(watched, event);
}

// The bar places its menus and corners once the events of a change are handled.
void MenuBarCaption::followLater()
{
    if (m_followPending)
        return;
    m_followPending = true;
    QMetaObject::invokeMethod(
        this, [this] { follow(); }, Qt::QueuedConnection);
}

void MenuBarCaption::follow()
{
    m_followPending = false;
    int left = 0;
    for (QAction *action : m_bar->actions()) {
        if (action->isVisible())
            left = qMax(left, m_bar->actionGeometry(action).right() + 1);
    }
    if (const QWidget *corner = m_bar->cornerWidget(Qt::TopLeftCorner);
        corner != nullptr && corner->isVisible())
        left = qMax(left, corner->geometry().right() + 1);
    int right = m_bar->width();
    if (const QWidget *corner = m_bar->cornerWidget(Qt::TopRightCorner);
        corner != nullptr && corner->isVisible())
        right = corner->x();
    left += Gap;
    right -= Gap;
    const QString title = WindowTitle::shown(*m_window);
    const QString fits = fontMetrics().elidedText(title, Qt::ElideMiddle, right - left);
    if (right - left < fontMetrics().averageCharWidth() * 4 || fits.isEmpty()) {
        hide();
        return;
    }
    setText(fits);
    setToolTip(fits == title ? QString() : title);
    setGeometry(left, 0, right - left, m_bar->height());
    show();
    raise();
}
