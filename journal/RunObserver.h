#pragma once

#include "journal/JournalRecord.h"

#include <QtGlobal>

// Told of a run's course, for its record in the journal.
class RunObserver
{
public:
    virtual ~RunObserver() = default;
    Q_DISABLE_COPY_MOVE(RunObserver)
    virtual void runStarted() = 0;
    virtual void answerScored(int row, bool right) = 0; // row: the question's row in the file
    // Finished comes before the result window is shown.
    virtual void runEnded(RunEnding ending) = 0;

protected:
    RunObserver() = default;
};
