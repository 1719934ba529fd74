#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Stored numbers used as whole numbers are rounded to the nearest integer, halves to the even
// neighbour (2.5 -> 2, 3.5 -> 4), as the data files' writer expects.
inline double roundHalfEven(double v)
{
    const double r = std::round(v); // halves away from zero
    if (std::fabs(v - std::trunc(v)) == 0.5)
        return 2.0 * std::round(v / 2.0);
    return r;
}

// True when v, rounded halves to even, fits a signed 16-bit integer.
inline bool fitsInt16(double v)
{
    if (!std::isfinite(v))
        return false;
    const double r = roundHalfEven(v);
    return r >= std::numeric_limits<int16_t>::min() && r <= std::numeric_limits<int16_t>::max();
}

// Rounded halves to even and clamped into [lo, hi]; non-finite values give lo.
inline int roundClamped(double v, int lo, int hi)
{
    if (!std::isfinite(v))
        return lo;
    const double r = roundHalfEven(v);
    if (r < lo)
        return lo;
    if (r > hi)
        return hi;
    return static_cast<int>(r);
}
