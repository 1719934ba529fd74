#include "widgets/KioskFocus.h"

#include "platform/WindowSystem.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Windows a user works in: not menus, tooltips or splash screens, which need no focus of ours.
bool takesTheKeyboard(const QObject *watched)
{
    if (!watched->isWidgetType())
        return false;
    const auto *w = static_cast<const QWidget *>(watched);
    if (!w->isWindow() || w->testAttribute(Qt::WA_ShowWithoutActivating)
        || (w->windowFlags() & Qt::WindowDoesNotAcceptFocus))
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

} // namespace

KioskFocus::KioskFocus(std::function<bool()> needed, QObject *parent)
    : QObject(parent)
    , m_needed(needed ? std::move(needed) : std::function<bool()>(Platform::windowManagerMissing))
{
    qApp->installEventFilter(this);
}

KioskFocus::~KioskFocus()
{
    qApp->removeEventFilter(this);
}

bool KioskFocus::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide || type == QEvent::WindowActivate)
        && takesTheKeyboard(watched)) {
        auto *w = static_cast<QWidget *>(watched);
        m_recent.removeAll(w);
        m_recent.removeAll(nullptr);
        if (type != QEvent::Hide)
            m_recent.append(w);
        if (type != QEvent::WindowActivate)
            activateSoon();
    }
    return QObject::eventFilter(watched, event);
}

QWidget *KioskFocus::target() const
{
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    for (auto it = m_recent.crbegin(); it != m_recent.crend(); ++it) {
        QWidget *w = *it;
        if (w && w->isVisible() && !w->isMinimized())
            return w;
    }
    return nullptr;
}

// Once the showing or closing has run its course: a dialog that closes and a message box that
// follows it at once leave the message box to be activated.
void KioskFocus::activateSoon()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        activateTarget();
    });
}

void KioskFocus::activateTarget()
{
    QWidget *w = target();
    if (w == nullptr || QApplication::activeWindow() == w || !m_needed())
        return;
    w->activateWindow();
}
