/*
 * Draws from a 64-bit Mersenne Twister seeded by the clock, or from a scripted function when one
 * is set, and turns draws into 1-based picks.
 */
#include "core/RandomSource.h"

#include <QTime>

#include <cmath>
#include <cstring>

void RandomSource::reseedFromTimeOfDay()
{
    const double seconds
        = m_clock ? m_clock() : QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    uint64_t bits = 0;
    static_assert(sizeof bits == sizeof seconds);
    // The bit pattern is the seed, so fractions of a second count too.
    std::memcpy(&bits, &seconds, sizeof bits);
    m_engine.seed(bits);
}

double RandomSource::next()
{
    if (m_draw)
        return m_draw();
    const double r = std::generate_canonical<double, 53>(m_engine);
    return r < 1.0 ? r : std::nextafter(1.0, 0.0); // libstdc++ can round up to 1
}

int RandomSource::pick(int m)
{
    double r = next();
    if (!(r >= 0.0) || r >= 1.0) // keep a faulty scripted draw inside [0, 1)
        r = 0.0;
    // With m = 5, r = 0.5 gives floor(2.5) + 1 = 3.
    const int j = static_cast<int>(std::floor(r * m)) + 1;
    return j > m ? m : j;
}
