#pragma once

#include <QString>

#include <functional>

class DialogServices;

// What the exam mode lets a student do. Outside it (the default guard) every step goes ahead
// without a question. In it, leaving the program, closing the frame and going on with a run that
// a program left when it died always ask for the
// teacher's password, closing a test and stopping a run while the run is in progress; a wrong
// password, or none, keeps everything as it was. While a run is in progress no other test, no
// catalogue and no about box opens, and the catalogue never changes.
class ExamGuard
{
public:
    // Whether a typed password is the teacher's.
    using Verify = std::function<bool(const QString &typed)>;

    enum class Step { LeaveProgram, CloseFrame, CloseTest, StopRun, ContinueRun };

    ExamGuard() = default;
    ExamGuard(DialogServices &dialogs, Verify verify);

    bool enabled() const { return m_dialogs != nullptr; }

    // Whether the step may go ahead, asking the teacher's password where the exam mode wants it.
    bool allows(Step step, bool runInProgress);
    // Whether the typed text is the teacher's password (false outside the exam mode: there is
    // none).
    bool isTeacherPassword(const QString &typed) const;

    // Whether a test, the catalogue or the about box may open now; told to the user when not.
    bool allowsOpening(bool runInProgress);
    bool catalogueReadOnly() const { return enabled(); }

    // Whether a run may start while another test's run is in progress (the frame tells which):
    // never in the exam mode, where a second window of the same test would be a second try.
    void setRunInProgress(bool running) { m_runInProgress = running; }
    bool allowsStartingRun();

    // While it lives, the steps of one closing that the teacher has allowed as a whole (the frame
    // closing its tests) ask nothing more.
    class Granted
    {
    public:
        explicit Granted(ExamGuard &guard);
        ~Granted();
        Granted(const Granted &) = delete;
        Granted &operator=(const Granted &) = delete;

    private:
        ExamGuard &m_guard;
        bool m_before;
    };

private:
    bool askTeacher();
    // Whether a step may go ahead; during a run in the exam mode, the refusal told instead.
    bool allowedDuringRun(bool runInProgress, const QString &refusal);

    DialogServices *m_dialogs = nullptr;
    Verify m_verify;
    bool m_granted = false;
    bool m_runInProgress = false;
};
