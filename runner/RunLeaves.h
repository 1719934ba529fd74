#pragma once

#include <QtGlobal>

#include <functional>

// The times a run was left in the exam mode: each began when the test lost the focus (another
// window took it) and ended when the teacher's password opened the test again. While one lasts
// the run is locked and the question's time stands still.
class RunLeaves
{
public:
    // Milliseconds of a steady clock.
    using Clock = std::function<qint64()>;

    explicit RunLeaves(Clock clock);

    // A new run: no leave yet.
    void reset();
    // The test lost the focus: locked from now. False when it was locked already (the same leave).
    bool leave();
    // The teacher opened the test: the whole seconds this leave lasted (0 when none lasted).
    int unlock();

    bool isLocked() const { return m_locked; }
    int count() const { return m_count; }
    // All leaves of the run together, in whole seconds (the one going on not counted).
    int secondsAway() const;

private:
    Clock m_clock;
    bool m_locked = false;
    qint64 m_since = 0;
    int m_count = 0;
    qint64 m_awayMs = 0;
};
