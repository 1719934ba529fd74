#pragma once

#include <QProxyStyle>

// The application's style with the border of a fixed-size child window as wide as its design
// has it. A window whose outer and inner sizes are both given in twips has room for exactly
// that border; a style that draws a wider one (the Windows style with the system's sizing
// frame, 8 pixels a side under Wine) cuts off the right and bottom edges of its controls.
class FixedBorderStyle : public QProxyStyle
{
public:
    // borderTwips: the width of the border on each side.
    FixedBorderStyle(double borderTwips, QObject *parent);

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
        const QWidget *widget = nullptr) const override;

private:
    double m_borderTwips;
};
