#pragma once

#include <QProgressBar>
#include <QString>

// A bar that counts the seconds left. A screen reader says a progress bar's value as a share
// ("95 процентов", Orca 43 knows no other form for one), which means nothing to a student; this
// bar is told to a reader as a text, "Осталось времени: 25 секунд", while it counts, and by its
// name alone otherwise. Its value (the seconds) is still there for a reader that asks.
class SecondsBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit SecondsBar(QWidget *parent = nullptr);

    // Whether the bar counts seconds now (a timed question is on screen).
    void setCounting(bool counting) { m_counting = counting; }
    bool isCounting() const { return m_counting; }

    // "1 секунда", "3 секунды", "25 секунд".
    static QString seconds(int count);

private:
    bool m_counting = false;
};
