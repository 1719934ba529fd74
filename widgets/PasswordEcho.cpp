#include "widgets/PasswordEcho.h"

#include <QAccessible>
#include <QLineEdit>

namespace {

QAccessible::UpdateHandler g_next = nullptr; // a handler installed before ours (Qt Test's)

bool carriesHiddenText(const QAccessibleEvent *event)
{
    switch (event->type()) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
        break;
    default:
        return false;
    }
    const auto *box = qobject_cast<const QLineEdit *>(event->object());
    return box != nullptr && box->echoMode() != QLineEdit::Normal;
}

void passOn(QAccessibleEvent *event)
{
    if (carriesHiddenText(event))
        return;
    if (g_next != nullptr) {
        g_next(event);
        return;
    }
    // Qt offers no public way to the platform's bridge but updateAccessibility without a
    // handler. A table's model change has been applied to its interface already, before the
    // handler was called, and would be applied twice; the bridges of Linux and Windows ignore
    // that event, so it goes no further.
    if (event->type() == QAccessible::TableModelChanged)
        return;
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(passOn);
}

} // namespace

namespace PasswordEcho {

void install()
{
    static const bool installed = [] {
        g_next = QAccessible::installUpdateHandler(passOn);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace PasswordEcho
