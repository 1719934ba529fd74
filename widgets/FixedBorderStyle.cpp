/*
 * Overrides one metric, the frame width of MDI child windows, and forwards the others.
 */
#include "widgets/FixedBorderStyle.h"

#include "core/Twips.h"

#include <QWidget>

FixedBorderStyle::FixedBorderStyle(double borderTwips, QObject *parent)
    : m_borderTwips(borderTwips)
{
    setParent(parent);
}

int FixedBorderStyle::pixelMetric(
    PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // Without a widget there is no DPI to convert twips by, so the base style answers.
    if (metric == PM_MdiSubWindowFrameWidth && widget)
        return Twips::toPixels(m_borderTwips, widget->logicalDpiX());
    return QProxyStyle::pixelMetric(metric, option, widget);
}
