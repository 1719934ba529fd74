#pragma once

#include "journal/JournalRecord.h"

#include <QList>
#include <QtGlobal>

// Told of a run's course, for its record in the journal.
class RunObserver
{
public:
    virtual ~RunObserver() = default;
    Q_DISABLE_COPY_MOVE(RunObserver)
    virtual void runStarted() = 0;
    // row: the question's row in the file; answer: the answer chosen by its number in the file
    // (1..5), 0 when none was.
    virtual void questionShown(int row) = 0;
    // The rows of the questions the run asks, in the order asked: once, after runStarted().
    virtual void questionsOrdered(const QList<int> &) { }
    // The seconds left on the question on screen, at each tick of a timed run's countdown.
    virtual void timeTicked(int /*secondsLeft*/) { }
    virtual void answerScored(int row, int answer, bool right) = 0;
    // Finished comes before the result window is shown.
    virtual void runEnded(RunEnding ending) = 0;

protected:
    RunObserver() = default;
};
