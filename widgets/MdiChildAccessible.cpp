#include "widgets/MdiChildAccessible.h"

#include "widgets/WindowTitle.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QMdiSubWindow>

namespace {

class ChildWindowInterface final : public QAccessibleWidget
{
public:
    explicit ChildWindowInterface(QMdiSubWindow *child)
        : QAccessibleWidget(child, QAccessible::Window)
    { }

    QString text(QAccessible::Text textType) const override
    {
        if (textType == QAccessible::Name)
            return WindowTitle::shown(*child());
        return QAccessibleWidget::text(textType);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const QMdiSubWindow *w = child();
        state.focusable = true;
        if (!w->isMaximized()) {
            state.movable = true;
            state.sizeable = true;
        }
        const QWidget *focus = QApplication::focusWidget();
        state.focused = focus == w || w->isAncestorOf(focus);
        state.invisible = !w->isVisible();
        if (const QWidget *area = w->parentWidget())
            state.offscreen = !area->contentsRect().contains(w->geometry());
        state.disabled = !w->isEnabled();
        return state;
    }

    int childCount() const override { return child()->widget() != nullptr ? 1 : 0; }

    QAccessibleInterface *child(int index) const override
    {
        QWidget *inner = child()->widget();
        if (index != 0 || inner == nullptr)
            return nullptr;
        return QAccessible::queryAccessibleInterface(inner);
    }

    int indexOfChild(const QAccessibleInterface *iface) const override
    {
        return iface != nullptr && iface->object() != nullptr
                && iface->object() == child()->widget()
            ? 0
            : -1;
    }

    QRect rect() const override
    {
        const QMdiSubWindow *w = child();
        if (w->isHidden())
            return {};
        if (w->parent() == nullptr)
            return QAccessibleWidget::rect();
        return { w->mapToGlobal(QPoint(0, 0)), w->size() };
    }

private:
    QMdiSubWindow *child() const { return static_cast<QMdiSubWindow *>(object()); }
};

// Asked for each class of an object from the most derived one up, before Qt's own accounts.
QAccessibleInterface *childWindowFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String("QMdiSubWindow"))
        return nullptr;
    auto *child = qobject_cast<QMdiSubWindow *>(object);
    return child != nullptr ? new ChildWindowInterface(child) : nullptr;
}

} // namespace

namespace MdiChildAccessible {

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(childWindowFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace MdiChildAccessible
