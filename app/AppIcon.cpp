#include "app/AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Drawn from lines only, so that the first window needs no font for its icon.
QIcon drawIcon()
{
    QIcon icon;
    for (int side : { 16, 32, 48, 64 }) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 160));
        painter.drawRoundedRect(QRectF(0, 0, side, side), side / 8.0, side / 8.0);
        // A tick, as on a marked answer.
        QPainterPath tick;
        tick.moveTo(side * 0.22, side * 0.52);
        tick.lineTo(side * 0.42, side * 0.72);
        tick.lineTo(side * 0.78, side * 0.28);
        painter.setPen(
            QPen(Qt::white, qMax(2.0, side / 8.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon appIcon()
{
    static const QIcon icon = drawIcon();
    return icon;
}
