#pragma once

#include <cmath>

// The row a right click selects in a list of the catalogue window: the whole number of text
// lines of the window's font above the mouse, without regard to scrolling, capped at the last
// row (-1 for an empty list). All in twips.
inline int rightClickRow(double yTwips, double lineHeightTwips, int rowCount)
{
    const double lines = lineHeightTwips > 0 ? std::floor(yTwips / lineHeightTwips) : 0.0;
    if (!(lines <= rowCount - 1)) // also catches NaN
        return rowCount - 1;
    return lines < -1 ? -1 : static_cast<int>(lines);
}
