#pragma once

#include "journal/JournalSink.h"
#include "journal/RunObserver.h"

#include <functional>
#include <memory>

class LiveStatusWriter;
struct RunState;

// Turns the course of a test window's runs into journal records: begun when each run starts, each
// answer kept as it is given, and the record written when the run ends, however it ends, handed
// to the sink before the result window appears.
class RunRecorder final : public RunObserver
{
public:
    // Milliseconds of a steady clock, for the seconds spent on each question.
    using Clock = std::function<qint64()>;

    RunRecorder(const RunState &state, JournalSink &sink);
    ~RunRecorder() override;
    Q_DISABLE_COPY_MOVE(RunRecorder)

    // The test the runs are of, once it is loaded: its title, its full path and the SHA-256 of
    // the bytes it was loaded from.
    void setTest(const QString &title, const QString &file, const QString &sha256);
    // The student of the next run (empty unless the name is asked).
    void setStudent(const QString &name, const QString &className);
    // Called with what the sink did with each record.
    void setWritten(std::function<void(const JournalWrite &)> written);
    // The names the records carry (this computer and login by default).
    void setMachine(const QString &computer, const QString &login);
    void setClock(Clock clock);
    // Told of each run's course too, for the class's live view (none by default).
    void setStatus(LiveStatusWriter *status) { m_status = status; }

    // Goes on with a run that a program left when it died, as begun then (its answers, right
    // count and resumes, this continuation counted), its progress taken over; spent: the
    // seconds already spent on the question it goes on with.
    void runResumed(
        const JournalRecord &record, std::unique_ptr<JournalProgress> progress, int spent);

    void runStarted() override;
    void questionShown(int row) override;
    void questionsOrdered(const QList<int> &order) override;
    void timeTicked(int secondsLeft) override;
    void answerScored(int row, int answer, bool right) override;
    void runEnded(RunEnding ending) override;
    // The run was left (the test locked in the exam mode), and the teacher opened it again after
    // so many seconds.
    void runLeft();
    void cameBack(int seconds);
    // From now on a run's record goes beside its progress, reading no setting: the program is
    // ending by exit() (its display lost), past the point where the settings can be read.
    void endingByExit() { m_endingByExit = true; }

private:
    int secondsOnQuestion() const;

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
    Clock m_clock;
    std::unique_ptr<JournalProgress> m_progress;
    int m_shownRow = 0; // the question on screen and not yet answered, 0 for none
    qint64 m_shownAt = 0;
    qint64 m_spentBefore = 0; // ms on the next question shown before the program died
    bool m_endingByExit = false;
    LiveStatusWriter *m_status = nullptr;
};
