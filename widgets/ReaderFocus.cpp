#include "widgets/ReaderFocus.h"

#include <QAccessible>
#include <QWidget>

namespace ReaderFocus {

void sayAgain(QWidget *focused)
{
    if (focused == nullptr)
        return;
    // The interface is made again on the next query, under a new id: on Linux its path on the
    // accessibility bus is new, and the reader meets a new object.
    if (QAccessibleInterface *known = QAccessible::queryAccessibleInterface(focused))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
    QAccessibleEvent focus(focused, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

} // namespace ReaderFocus
