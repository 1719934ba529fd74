#pragma once

#include "journal/JournalRecord.h"

#include <QString>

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

class JournalSink
{
public:
    virtual ~JournalSink() = default;
    Q_DISABLE_COPY_MOVE(JournalSink)
    // Recording switched off answers with written false and nothing refused.
    virtual JournalWrite write(const JournalRecord &record) = 0;

protected:
    JournalSink() = default;
};
