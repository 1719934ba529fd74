/*
 * Builds a new font on each call and recolours one widget at a time, keeping no state.
 */
#include "widgets/DesignLook.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace DesignLook {

QFont sansSerif(bool bold, double points)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void fillWithMenuColor(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QApplication::palette("QMenu").color(QPalette::Window));
    widget->setPalette(palette);
    // Without this, a plain child widget would not paint its Window colour.
    widget->setAutoFillBackground(true);
}

} // namespace DesignLook
