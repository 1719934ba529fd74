#pragma once

#include <QRectF>
#include <QSizeF>

#include <cmath>

// Positions and sizes are kept in twips (1440 per inch) and turned into pixels only where a
// control is placed, with the screen's logical DPI.
namespace Twips {

constexpr double PerInch = 1440.0;

// Pixel figures are kept within a range any window system can take, so that an absurd size
// read from a file cannot overflow the conversion.
constexpr double MaxPixels = 1 << 20;

inline int toPixels(double twips, double dpi)
{
    const double pixels = twips * dpi / PerInch;
    if (!(pixels > -MaxPixels))
        return -static_cast<int>(MaxPixels);
    if (!(pixels < MaxPixels))
        return static_cast<int>(MaxPixels);
    return static_cast<int>(std::lround(pixels));
}

inline double fromPixels(double pixels, double dpi)
{
    return pixels * PerInch / dpi;
}

inline QSizeF sizeFromPixels(const QSizeF &pixels, double dpiX, double dpiY)
{
    return { fromPixels(pixels.width(), dpiX), fromPixels(pixels.height(), dpiY) };
}

// Edges are rounded, not the size, so that neighbouring controls never overlap or gap.
inline QRect rectToPixels(const QRectF &twips, double dpiX, double dpiY)
{
    const int left = toPixels(twips.left(), dpiX);
    const int top = toPixels(twips.top(), dpiY);
    const int right = toPixels(twips.left() + twips.width(), dpiX);
    const int bottom = toPixels(twips.top() + twips.height(), dpiY);
    return QRect(left, top, qMax(0, right - left), qMax(0, bottom - top));
}

} // namespace Twips
