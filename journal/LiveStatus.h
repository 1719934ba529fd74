#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class QTimer;

// What one computer tells the teacher's live view of the class: a small file per computer in
// the "live" folder of the journal folder, written whole (a new file renamed over the old one)
// by the running program, read by erudan-journal's «Класс сейчас».
struct LiveStatus
{
    enum class State { Idle, Running, Finished };

    QString computer;
    QString login;
    QString student; // empty unless the name was asked
    QString className;
    QString test; // its title
    State state = State::Idle;
    int question = 0; // the question on screen, counted from 1, of questions
    int questions = 0;
    int timeLeft = -1; // seconds on the question on screen; -1 for an untimed test
    int leaves = 0;
    bool locked = false;
    int grade = 0; // once finished
    QDateTime written; // by the writer's clock

    bool operator==(const LiveStatus &o) const;
};

namespace LiveStatusFile {

// No status file of ours is near that size; a larger one is not read.
constexpr qint64 MaxBytes = 16 * 1024;

// "<journal folder>/live".
QString folderIn(const QString &journalFolder);
// "<computer>~<login>.status": the login in the name too, so that no student can take a
// classmate's computer's name before it writes (in a sticky folder the name would then be the
// student's): a file named after another login is not believed, and two logins telling of one
// computer are shown as such.
QString fileName(const QString &computer, const QString &login);

// UTF-8 lines "key=value", a line break in a value written as a blank.
QByteArray bytes(const LiveStatus &status);
// False for bytes that are no status file of ours (a key missing or a value out of its range).
bool parse(const QByteArray &bytes, LiveStatus &out);

// Writes the status file of its computer whole into the live folder of the journal folder
// (Platform::replaceInSubfolder: never through a link, the live folder made with the journal
// folder's rights). False with a reason when nothing was written.
bool write(const QString &journalFolder, const LiveStatus &status, QString *error = nullptr);
// Removes this computer's and login's status file, as the program ends.
void remove(const QString &journalFolder, const QString &computer, const QString &login);

} // namespace LiveStatusFile

// The running program's side: told of the run by the recorder (and of leaves and the lock by
// the exam mode), it writes the computer's status every two seconds while it lives, whether or
// not anything changed, so that the view tells a silent computer from a quiet one; writes go at
// beat() only, never on a question's own path.
class LiveStatusWriter final : public QObject
{
    Q_OBJECT
public:
    static constexpr int BeatMilliseconds = 2000;

    LiveStatusWriter(QString journalFolder, QString computer, QString login);
    ~LiveStatusWriter() override;

    // Starts the beat's timer; tests call beat() themselves instead.
    void start();
    // Stops the beat and removes the computer's status file: the program ends.
    void stop();
    void beat();
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    void runStarted(
        const QString &student, const QString &className, const QString &test, int questions);
    void questionShown(int number);
    void setTimeLeft(int seconds);
    void runEnded(bool finished, int grade);
    void setLeaves(int leaves);
    void setLocked(bool locked);

    const LiveStatus &status() const { return m_status; }

private:
    QString m_folder;
    LiveStatus m_status;
    std::function<QDateTime()> m_clock;
    QTimer *m_timer = nullptr;
};
