/*
 * Remembers when the window appeared and which keys were allowed to go down, so that an allowed
 * press permits one release and shown() forgets earlier presses.
 */
#include "result/CloseKeyGuard.h"

void CloseKeyGuard::shown(qint64 now)
{
    m_shownAt = now;
    m_pressed.clear();
}

bool CloseKeyGuard::allowPress(int key, bool autoRepeat, qint64 now)
{
    if (autoRepeat || !allowShortcut(now))
        return false;
    m_pressed.insert(key);
    return true;
}

bool CloseKeyGuard::allowRelease(int key, bool autoRepeat)
{
    if (autoRepeat)
        return false;
    return m_pressed.erase(key) > 0;
}

bool CloseKeyGuard::allowShortcut(qint64 now) const
{
    // Exactly 1000 ms after shown() is already late enough.
    return now - m_shownAt >= QuietMilliseconds;
}
