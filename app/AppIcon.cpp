#include "app/AppIcon.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

QIcon appIcon()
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
        QFont font(QStringLiteral("Liberation Serif"));
        font.setBold(true);
        font.setPixelSize(side * 3 / 4);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, QStringLiteral("Э"));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
