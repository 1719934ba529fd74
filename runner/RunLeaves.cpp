#include "runner/RunLeaves.h"

#include <limits>

RunLeaves::RunLeaves(Clock clock)
    : m_clock(std::move(clock))
{ }

void RunLeaves::reset()
{
    m_locked = false;
    m_count = 0;
    m_awayMs = 0;
}

bool RunLeaves::leave()
{
    if (m_locked)
        return false;
    m_locked = true;
    m_since = m_clock();
    ++m_count;
    return true;
}

int RunLeaves::unlock()
{
    if (!m_locked)
        return 0;
    m_locked = false;
    // A clock that went back (it should not: it is steady) counts as no time away.
    const qint64 ms = qMax(qint64(0), m_clock() - m_since);
    m_awayMs += ms;
    return int(qMin(ms / 1000, qint64(std::numeric_limits<int>::max())));
}

int RunLeaves::secondsAway() const
{
    return int(qMin(m_awayMs / 1000, qint64(std::numeric_limits<int>::max())));
}
