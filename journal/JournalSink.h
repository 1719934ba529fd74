#pragma once

#include "journal/JournalRecord.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

// The order a question's answers are shown in, as the run keeps it: [0] the screen row of the
// right answer, [1..5] the file's answer shown in each row.
using AnswerOrder = std::array<int16_t, 6>;

// Where the record of a finished, stopped or abandoned run goes.
struct JournalWrite
{
    bool written = false; // the record is on disk (in file)
    QString file;
    // The folder that could not take it, and why, when the record went elsewhere or nowhere.
    QString refusedFolder;
    QString reason;
    bool tellUser = false; // the first such trouble of this program's run
};

// A run's record kept as the run goes, so that a run the program never ends (a kill, a power cut)
// is still recorded, as «прерван», with what it had.
class JournalProgress
{
public:
    virtual ~JournalProgress() = default;
    Q_DISABLE_COPY_MOVE(JournalProgress)
    virtual void questionShown(int question, const AnswerOrder &answerOrder) = 0;
    virtual void answered(const JournalAnswer &answer, bool right) = 0;
    // The questions the run asks, by their rows, in the order asked: kept once, as it begins.
    virtual void questionsOrdered(const QList<int> &) { }
    // The seconds left on the questionNumber-th question asked, kept as the countdown runs.
    virtual void timeLeft(int /*questionNumber*/, int /*seconds*/) { }
    // The run was left (the exam mode locked it), and came back after so many seconds.
    virtual void left() { }
    virtual void cameBack(int /*seconds*/) { }
    // The run's own record is written: its progress is no longer needed.
    virtual void recorded() = 0;
    // Writes the run's record to the journal file beside the progress, and removes the progress:
    // for a program that is ending by exit(), when no setting can be read any more.
    virtual bool recordBeside(const JournalRecord &record) = 0;

protected:
    JournalProgress() = default;
};

class JournalSink
{
public:
    virtual ~JournalSink() = default;
    Q_DISABLE_COPY_MOVE(JournalSink)
    // Recording switched off answers with written false and nothing refused.
    virtual JournalWrite write(const JournalRecord &record) = 0;
    // Begins keeping the progress of a run whose record begins so; nothing when the sink keeps
    // none (or cannot).
    virtual std::unique_ptr<JournalProgress> begin(const JournalRecord &) { return nullptr; }

protected:
    JournalSink() = default;
};
