/*
 * A client area that passes its resizes on to a handler, and a picture and a line that paint their
 * whole rectangle, take no focus and let the mouse through to what lies beneath.
 */
#include "runner/TestFormWidgets.h"

#include <QPainter>
#include <QResizeEvent>

TestFormClient::TestFormClient(QWidget *parent)
    : QWidget(parent)
{ }

void TestFormClient::resizeEvent(QResizeEvent *event)
{
    // The base class handles the event first; without a handler nothing more happens.
    QWidget::resizeEvent(event);
    if (m_onResize)
        m_onResize();
}

StretchImage::StretchImage(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void StretchImage::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void StretchImage::paintEvent(QPaintEvent *)
{
    // Without an image nothing is drawn and the background shows.
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_image);
}

LineControl::LineControl(const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void LineControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
}
