#pragma once

#include "journal/JournalSink.h"
#include "journal/RunObserver.h"

#include <functional>

struct RunState;

// Turns the course of a test window's runs into journal records: one when each run ends, however
// it ends, handed to the sink before the result window appears.
class RunRecorder final : public RunObserver
{
public:
    RunRecorder(const RunState &state, JournalSink &sink);

    // The test the runs are of, once it is loaded: its title, its full path and the SHA-256 of
    // the bytes it was loaded from.
    void setTest(const QString &title, const QString &file, const QString &sha256);
    // The student of the next run (empty unless the name is asked).
    void setStudent(const QString &name, const QString &className);
    // Called with what the sink did with each record.
    void setWritten(std::function<void(const JournalWrite &)> written);
    // The names the records carry (this computer and login by default).
    void setMachine(const QString &computer, const QString &login);

    void runStarted() override;
    void answerScored(int row, bool right) override;
    void runEnded(RunEnding ending) override;

private:
    const RunState &m_state;
    QString m_title;
    QString m_file;
    QString m_sha256;
    JournalSink &m_sink;
    std::function<void(const JournalWrite &)> m_written;
    JournalRecord m_record;
    QString m_student;
    QString m_class;
    QString m_computer;
    QString m_login;
};
