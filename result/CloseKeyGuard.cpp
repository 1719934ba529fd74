#include "result/CloseKeyGuard.h"

#include <QElapsedTimer>

namespace {

CloseKeyGuard::Clock &testClock()
{
    static CloseKeyGuard::Clock c;
    return c;
}

} // namespace

qint64 CloseKeyGuard::now()
{
    if (testClock())
        return testClock()();
    static QElapsedTimer started;
    if (!started.isValid())
        started.start();
    return started.elapsed();
}

void CloseKeyGuard::setClock(Clock clock)
{
    testClock() = std::move(clock);
}

void CloseKeyGuard::shown(qint64 now)
{
    m_shownAt = now;
    m_pressed.clear();
}

bool CloseKeyGuard::allowPress(int key, bool autoRepeat, qint64 now, quint64 timestamp)
{
    const auto released = m_releasedAt.find(key);
    const bool pairedWithRelease
        = timestamp != 0 && released != m_releasedAt.end() && released->second == timestamp;
    if (autoRepeat || pairedWithRelease || !allowShortcut(now))
        return false;
    m_pressed.insert(key);
    return true;
}

bool CloseKeyGuard::allowRelease(int key, bool autoRepeat, quint64 timestamp)
{
    if (timestamp != 0)
        m_releasedAt[key] = timestamp;
    if (autoRepeat)
        return false;
    return m_pressed.erase(key) > 0;
}

bool CloseKeyGuard::allowShortcut(qint64 now) const
{
    // Exactly 1000 ms after shown() is already late enough.
    return now - m_shownAt >= QuietMilliseconds;
}
