#pragma once

#include <QtGlobal>

#include <functional>
#include <map>
#include <set>

// Decides which key strokes may close the result window. The key that answered the last question
// must not also close the result before anyone reads it: a press that began before the window
// appeared, an auto-repeat of a held key and any press within the first second are refused. Only
// the keys that close the window are asked about (Enter, Space on the button, the access key);
// every other key, and the mouse, are never held back. The test window asks it alike about the
// keys that pass a question which came by itself when the time of the one before ran out.
class CloseKeyGuard
{
public:
    static constexpr qint64 QuietMilliseconds = 1000;

    // Milliseconds of a monotonic clock; tests replace it (an empty function restores the real
    // one).
    using Clock = std::function<qint64()>;
    static qint64 now();
    static void setClock(Clock clock);

    // The window appeared at this moment (milliseconds of a monotonic clock).
    void shown(qint64 now);
    // A press of a closing key: false when it must not act. timestamp is the window system's
    // time of the event (0 when unknown): under load the X server's key repeat reaches Qt as a
    // release and a press of the same time that Qt may fail to mark as a repeat, so a press of
    // the very time of the key's last release is taken for one.
    bool allowPress(int key, bool autoRepeat, qint64 now, quint64 timestamp = 0);
    // The release of a closing key (a button acts on it): only the release of a press allowed
    // here counts.
    bool allowRelease(int key, bool autoRepeat, quint64 timestamp = 0);
    // A shortcut (the button's access key) fires on a fresh press only; false within the first
    // second.
    bool allowShortcut(qint64 now) const;

private:
    qint64 m_shownAt = 0;
    std::set<int> m_pressed;
    std::map<int, quint64> m_releasedAt; // the time of each key's last release, where known
};
