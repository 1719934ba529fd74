#pragma once

#include "catalogue/frmSpisok.h"
#include "core/FrameServices.h"
#include "core/RandomSource.h"
#include "journal/JournalFolder.h"
#include "platform/KeyboardLock.h"
#include "runner/ExamGuard.h"
#include "runner/frmTestForm.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <vector>

class DialogServices;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
struct GlobalModul;

// The main window: the multiple-document frame that holds the test windows and the catalogue.
// It owns only its menus, its one test window object and its one catalogue object; while a child
// with menus of its own is active, the menu bar shows that child's menus instead of the frame's.
class frmGlobal : public QMainWindow, public FrameServices
{
    Q_OBJECT
public:
    // The client area as designed, in twips; the frame takes this size when restored.
    static constexpr double DesignClientWidth = 6690;
    static constexpr double DesignClientHeight = 4920;

    frmGlobal(GlobalModul &state, DialogServices &dialogs, QWidget *parent = nullptr);
    ~frmGlobal() override;

    // Start-up placement: top left corner of the screen with the design size, then maximised.
    void showAtStartUp();

    QSizeF clientSizeTwips() const override;
    void cascade() override;
    void showAbout() override;
    void openNewTestWindow() override;

    QMdiArea *mdiArea() const { return m_mdi; }
    // The frame's own test window, while it is open.
    frmTestForm *testForm() const { return m_testForm; }
    frmSpisok *catalogue() const { return m_spisok; }

    // Offers to go on with the newest of the runs a program left when it died (taken over at
    // start-up) whose test is unchanged; in exam mode a yes needs the teacher's password, and a
    // run whose password was not given is let go as it is, for a later start. Every other one,
    // and one the student declines, is completed as «прерван».
    void offerToContinue(std::vector<RunProgress::LeftRun> runs);

    // Where the test windows tell the class's live view of their runs (nothing by default).
    void setLiveStatus(LiveStatusWriter *status) { m_liveStatus = status; }

    // The exam mode's rules; set before the first child opens (by default the mode is off).
    void setExamGuard(const ExamGuard &guard);
    const ExamGuard &examGuard() const { return m_exam; }
    // Whether a run is under way in any test window.
    bool anyRunInProgress() const;

    // What the exit command does; ends the process at once unless a test replaces it.
    void setEndProgram(std::function<void()> endProgram) { m_endProgram = std::move(endProgram); }

public Q_SLOTS:
    void openTest(); // mnuOpen
    void openCatalogue(); // mnuSpisok
    void exitCommand(); // mnuExit: in the exam mode only with the teacher's password
    void leaveProgram(); // the program ends at once, its runs recorded
    // The program lost the focus to another program's window: in the exam mode every run in
    // progress is locked.
    void lockRunsLeft();
    // Records every run in progress as left, for a program ending by exit() (its display lost).
    void recordRunsLeftByExit();
    // A second start asked for the program: the frame is restored from minimised, raised and
    // activated, and an open modal window with it, which alone takes input then.
    void comeForward();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeAtDesignSize();
    void createActions();
    void createMenus();
    void childActivated(QMdiSubWindow *child);
    void updateMenus();
    void fillWindowList(QMenu *windowMenu);
    void hookWindowMenus(const QList<QAction *> &menus);
    // Adds a child, runs its load and discards it when the load fails. The child stays valid
    // only while the returned pointer is not null.
    template<class Child> Child *addAndLoad(Child *child);
    RunJournal runJournal();
    // A new test window takes the frame's exam rules and tells it when its run begins and ends.
    void adoptTest(frmTestForm *test);
    // While a run is under way in the exam mode the keyboard is held and nothing else opens.
    void runsChanged();

    GlobalModul &m_state;
    DialogServices &m_dialogs;
    RandomSource m_random; // the program's one generator, shared by its test windows
    // The class journal and the question who takes the test, for every test window of the frame.
    Journal::FolderJournal m_journal;
    Journal::SettingsStudentPrompt m_studentPrompt;
    QMdiArea *m_mdi = nullptr;
    QList<QAction *> m_ownMenus;
    QAction *m_mnuOpen = nullptr;
    QAction *m_mnuSpisok = nullptr;
    QAction *m_mnuExit = nullptr;
    QAction *m_mnuAbout = nullptr;
    QPointer<frmTestForm> m_testForm;
    QPointer<frmSpisok> m_spisok;
    QPointer<QMdiSubWindow> m_lastActive;
    bool m_arranging = false; // the frame itself restores or maximises children
    std::function<void()> m_endProgram;
    LiveStatusWriter *m_liveStatus = nullptr;
    bool m_restoredOnce = false;
    bool m_filledByHand = false; // maximised without a window manager
    ExamGuard m_exam;
    KeyboardLock m_keyboard;
};
