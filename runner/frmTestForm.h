#pragma once

#include "core/RunState.h"
#include "journal/RunJournal.h"
#include "journal/RunProgress.h"
#include "journal/RunRecorder.h"
#include "result/CloseKeyGuard.h"
#include "runner/QuestionLayout.h"
#include "runner/RunLeaves.h"
#include "runner/TestFile.h"
#include "runner/TestRun.h"

#include <QMdiSubWindow>

#include <array>
#include <functional>
#include <optional>

class DialogServices;
class ExamGuard;
class ExamLockScreen;
class FrameServices;
class LineControl;
class QAction;
class QLabel;
class SecondsBar;
class QPushButton;
class QRadioButton;
class QTimer;
class QuestionTextBox;
class RandomSource;
class StretchImage;
class TestFormClient;
struct GlobalModul;

// The window in which one test is taken: a child of the main window.
// It owns its controls, its one-second timer, the tables of its test, the header and counters of
// its run (RunState) and the run engine that drives a run through it. Of the shared state it
// reads only TestFilePath, once, when it loads.
// The frame adds it to its QMdiArea, then calls Load(); a window whose Load() fails is
// discarded without being shown. Its menu-bar menus are offered as actions() (each a QMenu's
// menuAction(), in order); the frame shows them while this window is active.
// Every control position is kept in twips (geometryTwips()) and turned into pixels only when
// the widgets are placed.
//
// The focus rules keep the keyboard focus on an option button; the code names them by number:
// 1. An option that is clicked or becomes selected in any way (the mouse, a digit key, a click
//    on an answer text) draws the focus to the first selected option of rows 0 to 4, unless
//    that one is hidden.
// 2. A click on the answer text txtOtv(i) selects optNum(i), which by rule 1 takes the focus.
// 3. An answer text that receives the focus passes it to optNum(0).
// 4. The question text txtQuest passes the focus it receives to the first selected option, or
//    to optNum(0) when none is selected.
// So the question text never has the focus, and a screen reader would never say it: every
// option carries "Вопрос № k из n", the time a timed question gives, the question's text and its
// picture's name as its accessible description, which a reader says with the option that takes
// the focus at each new question (told again as a new object when the focus is on optNum(0)
// already: ReaderFocus). "Осталось 5 секунд" is put in front of it once, five seconds before a
// timed question ends, and the focused option is told again. The time bar (SecondsBar) is told
// as "Осталось времени: N секунд"; its value and its tooltip are the seconds left.
class frmTestForm : public QMdiSubWindow, private TestRunView
{
    Q_OBJECT
public:
    static constexpr int RowCount = 5;
    // The outer size of the window when it is not maximised, in twips.
    static constexpr double OuterWidth = 8400;
    static constexpr double OuterHeight = 6100;

    // journal: where the runs are recorded and who is asked the student's name; the window reads
    // no journal setting itself.
    frmTestForm(const GlobalModul &shared, DialogServices &dialogs, FrameServices &frame,
        RandomSource &random, RunJournal journal, QWidget *parent = nullptr);
    ~frmTestForm() override;

    // Reads the test named by TestFilePath, sizes and centres the window, captions it with the
    // title and shows it maximised. False when the test could not be loaded (the loader has
    // shown its message).
    bool Load();
    // Goes on with a run that a program left when it died, once Load() has loaded its test:
    // only when the loaded bytes are those the run was of and the run fits the test; its
    // progress is taken over then. False, the run left as it was, when not.
    bool continueRun(RunProgress::LeftRun &run);

    const TestFile &test() const { return m_test; }
    // The header of this window's test and the counters of its run.
    RunState &runState() { return m_state; }
    const RunState &runState() const { return m_state; }

    // Shows the question of CurrentRow: caption, texts, fonts, shuffled answers, rows, picture.
    void RefreshQuest() override;
    void RefreshQuestInItsOrder() override;
    // Shuffles the answers of CurrentRow into AnswerOrder and the answer texts.
    void RandomOtv();
    // Shows answer rows 0 to `last` (rounded, at least 1, at most 4) and hides the others.
    void SetNumOtv(double last);
    // Empties the question area.
    void ClsForm() override;

    // Lays the window out for its present client size (what every resize does).
    void relayout();

    // Where the result of a finished run is shown; by default the modal frmResult.
    void setResultPresenter(std::function<void()> presenter);

    // The program is being left: a run in progress is recorded as such.
    void recordLeaving();
    // The same when the program ends by exit() (its display lost), reading no setting any more.
    void recordLeavingByExit();

    // The exam mode's rules, when it is on (the frame's guard, which outlives the window).
    void setExamGuard(ExamGuard *guard) { m_exam = guard; }
    // Whether a run is under way (its result window included): from the moment it starts
    // setting its commands to the moment it has set them back.
    bool runInProgress() const { return m_runShown; }
    // In the exam mode the run in progress was left (another window took the focus): it is
    // locked behind the teacher's password, its question's time standing still, and the leave
    // is recorded. Nothing outside the exam mode or without a run in progress.
    void lockForLeave();
    bool isLocked() const { return m_leaves.isLocked(); }
    // The clock the length of each leave is measured with (milliseconds, steady).
    void setLeaveClock(RunLeaves::Clock clock) { m_leaves = RunLeaves(std::move(clock)); }

    // The controls' places in twips, as the layout set them.
    const QuestionGeometry &geometryTwips() const { return m_geometry; }
    // The window's own outer size (OuterWidth x OuterHeight), which a cascade keeps.
    QSize sizeHint() const override;
    // The client area's size in twips.
    QSizeF innerSizeTwips() const;
    // The own size of the picture held by imgQuest, in twips (empty without a picture).
    QSizeF pictureOwnSizeTwips() const { return m_pictureOwnSize; }

Q_SIGNALS:
    // A run began, or the run ended however it ended.
    void runInProgressChanged(bool inProgress);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // TestRunView
    bool isOptionSelected(int row) const override;
    void focusFirstOptionUnselected() override;
    void setRunCommands(bool nextEnabled, bool startEnabled, bool stopEnabled) override;
    void setTimerInterval(int milliseconds) override;
    void setProgressMaximum(int maximum) override;
    void setProgressValue(double value) override;
    void showResultModal() override;
    void reportNothingToAsk() override;

    void createControls();
    void createMenus();
    void installKeyPreview();
    void placeWidgets();
    void showPicture(int row);
    void startRun();
    void tick();
    void journalWritten(const JournalWrite &written);
    void stopAsked();
    void unlockWith(const QString &typed);
    // The leave going on, if any, ends: the test is open again and the leave's time recorded.
    void endLeave();
    // Input for the controls the lock screen covers, while the test is locked.
    bool lockedAway(const QObject *watched, const QEvent *event) const;
    void tellJournalTrouble();

    // CurrentRow as a table row; a value outside the tables counts as row 0.
    int currentRow() const;
    double dpiX() const;
    double dpiY() const;

    bool handleKeyPress(QKeyEvent *event);
    // This window or one of its controls (not the frame, which a maximised child watches too).
    bool isOwnObject(const QObject *watched) const;
    bool isOptionButton(const QWidget *widget) const;
    static int arrowStep(const QKeyEvent &event);
    void moveSelection(int step);
    void setOptionSelected(int row, bool selected);
    void selectOption(int row);
    void focusFirstSelectedOption();
    void focusSelectedOrFirstOption();
    // What a screen reader says with every answer option: the question, and near the end of its
    // time how much is left.
    void describeOptions(const QString &description);
    // The number, the time a timed question gives (withTime), the text and the picture's name.
    QString questionDescription(bool withTime = true) const;
    QString pictureName(int row) const;

    const GlobalModul &m_shared;
    RunState m_state;
    DialogServices &m_dialogs;
    FrameServices &m_frame;
    TestFile m_test;
    RandomSource &m_random;
    TestRun m_run;
    QuestionGeometry m_geometry;
    QSizeF m_pictureOwnSize;
    std::function<void()> m_resultPresenter;
    RunJournal m_journal;
    std::optional<RunRecorder> m_recorder; // only with a journal to write to
    QString m_journalTrouble; // told once the result window has closed
    bool m_leaving = false;
    bool m_keepAnswerOrder = false; // the next RefreshQuest shows AnswerOrder as it stands
    // The question on screen came when the time of the one before ran out; until a fresh press a
    // second later, Enter and the button's access key leave it alone.
    bool m_cameByItself = false;
    CloseKeyGuard m_timedKeys;

    TestFormClient *m_client = nullptr;
    QLabel *m_lblQuest = nullptr;
    QPushButton *m_cmdNext = nullptr;
    SecondsBar *m_ProgressBar = nullptr;
    QWidget *m_picQuest = nullptr;
    StretchImage *m_imgQuest = nullptr;
    QuestionTextBox *m_txtQuest = nullptr;
    LineControl *m_Line1 = nullptr;
    std::array<QuestionTextBox *, RowCount> m_txtOtv {};
    std::array<QRadioButton *, RowCount> m_optNum {};
    QTimer *m_tmrTimer = nullptr;

    int m_progressShown = 0; // the seconds the bar showed before its latest value
    QAction *m_mnuStart = nullptr;
    QAction *m_mnuStop = nullptr;

    ExamGuard *m_exam = nullptr;
    RunLeaves m_leaves;
    ExamLockScreen *m_lockScreen = nullptr;
    bool m_runShown = false; // what runInProgressChanged said last
};
