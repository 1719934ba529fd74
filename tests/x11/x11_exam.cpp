// The exam mode on a real X display, run by with-xvfb.sh once without and once with a window
// manager (ERUDAN_EXPECT_WM says which): while a run goes on another client cannot take the
// keyboard, and can once it has ended; Alt+F4 and the window manager's close do not close the
// frame without the teacher's password; another window taking the focus locks the run, which is
// recorded as a leave, and the teacher's password typed into the lock screen opens it again.
// Each check saves a screenshot of the whole screen, x11-<ERUDAN_X11_VARIANT>-<name>.png, in
// ERUDAN_X11_SHOTS.
#include "app/frmGlobal.h"
#include "core/GlobalModul.h"
#include "journal/JournalFile.h"
#include "runner/ExamGuard.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"
#include "widgets/KioskFocus.h"
#include "widgets/QtDialogServices.h"
#include "x11/X11Checks.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <QtTest>

namespace {

// Typed with xdotool, which types Latin letters reliably.
const QString Teacher = QStringLiteral("uchitel");

QString helper(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral(ERUDAN_EXAM_HELPER), arguments);
    if (!p.waitForFinished(WaitMs))
        return QStringLiteral("(no answer)");
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

Fixtures::Test timedTest()
{
    Fixtures::Test t;
    t.title = QStringLiteral("Контрольная");
    t.questions = { Fixtures::Question(), Fixtures::Question(), Fixtures::Question() };
    t.timeLimit = 600;
    return t;
}

// The program as the exam mode starts it: full screen, the keyboard given by the kiosk focus
// where no window manager does, a test open in the frame.
struct ExamProgram
{
    // realDialogs: the program's own boxes, typed into with xdotool; else scripted ones, for
    // the dialogs the frame opens itself (the file to open).
    explicit ExamProgram(bool realDialogs = false)
        : used(realDialogs ? static_cast<DialogServices &>(qtDialogs) : dialogs)
    { }
    KioskFocus kiosk;
    GlobalModul state;
    ScriptedDialogs dialogs;
    QtDialogServices qtDialogs;
    DialogServices &used;
    frmGlobal frame { state, used };
    QTemporaryDir dir;
    frmTestForm *test = nullptr;

    bool open()
    {
        frame.setExamGuard(ExamGuard(used, [](const QString &typed) { return typed == Teacher; }));
        frame.setEndProgram([] {});
        frame.showAtStartUp();
        frame.activateWindow();
        if (!QTest::qWaitForWindowActive(&frame, WaitMs))
            return false;
        state.TestFilePath = Fixtures::writeFile(dir, "t.tst", Fixtures::testFile(timedTest()));
        frame.openNewTestWindow();
        const QList<QMdiSubWindow *> children = frame.mdiArea()->subWindowList();
        test = children.isEmpty() ? nullptr : qobject_cast<frmTestForm *>(children.last());
        return test != nullptr;
    }
    void start() { test->findChild<QAction *>(QStringLiteral("mnuStart"))->trigger(); }
    void stop()
    {
        dialogs.passwords.enqueue(Teacher);
        test->findChild<QAction *>(QStringLiteral("mnuStop"))->trigger();
    }
    QString window() const { return QString::number(frame.winId()); }
};

} // namespace

class ExamX11Test : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void keyboardHeldDuringARun();
    void closingRefusedWithoutPassword();
    void leaveLocksAndTheTeacherOpens();
    void passwordTypedIntoTheProgramsBox();

private:
    QTemporaryDir m_journal;
};

void ExamX11Test::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("erudan"),
        QStringLiteral("erudan"));
    s.setValue(QStringLiteral("Journal/Folder"), m_journal.path());
    s.sync();
}

void ExamX11Test::keyboardHeldDuringARun()
{
    ExamProgram p;
    QVERIFY(p.open());
    QCOMPARE(p.frame.geometry(), p.frame.screen()->geometry()); // the whole screen
    QCOMPARE(helper({ QStringLiteral("grab") }), QStringLiteral("GrabSuccess"));
    p.start();
    QTRY_COMPARE_WITH_TIMEOUT(
        helper({ QStringLiteral("grab") }), QStringLiteral("AlreadyGrabbed"), WaitMs);
    // A menu of the program takes the grab while it is open; it is taken back when it closes.
    auto *menu = p.test->findChild<QMenu *>(QStringLiteral("mnuFile"));
    menu->popup(p.frame.geometry().center());
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), WaitMs);
    shoot(&p.frame, QStringLiteral("exam-menu"));
    menu->close();
    QTest::qWait(200);
    QCOMPARE(helper({ QStringLiteral("grab") }), QStringLiteral("AlreadyGrabbed"));
    shoot(&p.frame, QStringLiteral("exam-run"));
    p.stop();
    QVERIFY(!p.frame.anyRunInProgress());
    QTRY_COMPARE_WITH_TIMEOUT(
        helper({ QStringLiteral("grab") }), QStringLiteral("GrabSuccess"), WaitMs);
}

void ExamX11Test::closingRefusedWithoutPassword()
{
    ExamProgram p;
    QVERIFY(p.open());
    p.start();
    QTRY_COMPARE_WITH_TIMEOUT(
        helper({ QStringLiteral("grab") }), QStringLiteral("AlreadyGrabbed"), WaitMs);
    // Alt+F4: the window manager does not get it while the program holds the keyboard, and the
    // program closes nothing for it.
    QVERIFY(xdotool({ QStringLiteral("key"), QStringLiteral("alt+F4") }));
    QTest::qWait(500);
    QVERIFY(p.frame.isVisible());
    QVERIFY(p.test->runInProgress());
    // The window manager's close (or one sent as it sends it) asks the password; none typed.
    const qsizetype asked = p.dialogs.passwordCalls().size();
    QVERIFY(!helper({ QStringLiteral("close"), p.window() }).contains(QStringLiteral("usage")));
    QTRY_COMPARE_WITH_TIMEOUT(p.dialogs.passwordCalls().size(), asked + 1, WaitMs);
    if (withManager()) {
        helper({ QStringLiteral("netclose"), p.window() });
        QTRY_COMPARE_WITH_TIMEOUT(p.dialogs.passwordCalls().size(), asked + 2, WaitMs);
    }
    QTest::qWait(200);
    QVERIFY(p.frame.isVisible());
    QVERIFY(p.test->runInProgress());
    shoot(&p.frame, QStringLiteral("exam-close-refused"));
    p.stop();
}

void ExamX11Test::leaveLocksAndTheTeacherOpens()
{
    ExamProgram p;
    QVERIFY(p.open());
    p.start();
    QTRY_COMPARE_WITH_TIMEOUT(
        helper({ QStringLiteral("grab") }), QStringLiteral("AlreadyGrabbed"), WaitMs);

    QProcess other;
    other.start(QStringLiteral(ERUDAN_EXAM_HELPER), { QStringLiteral("steal") });
    QVERIFY(other.waitForReadyRead(WaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(p.test->isLocked(), WaitMs);
    shoot(&p.frame, QStringLiteral("exam-locked"));
    other.closeWriteChannel();
    QVERIFY(other.waitForFinished(WaitMs));

    // Back in the program, the teacher types the password into the lock screen.
    p.frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.frame, WaitMs));
    auto *field = p.test->findChild<QLineEdit *>(QStringLiteral("txtPassword"));
    QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), WaitMs);
    QVERIFY(xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
        QStringLiteral("wrong") }));
    QVERIFY(xdotool({ QStringLiteral("key"), QStringLiteral("Return") }));
    QTest::qWait(300);
    QVERIFY(p.test->isLocked());
    QVERIFY(xdotool(
        { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), Teacher }));
    QVERIFY(xdotool({ QStringLiteral("key"), QStringLiteral("Return") }));
    QTRY_VERIFY_WITH_TIMEOUT(!p.test->isLocked(), WaitMs);
    QCOMPARE(p.test->runState()[RunState::QuestionNumber].toDouble(), 1.0); // nothing answered
    shoot(&p.frame, QStringLiteral("exam-opened"));

    p.stop();
    const JournalFile::Contents journal = JournalFile::readFolder(m_journal.path());
    QVERIFY(!journal.entries.isEmpty());
    QCOMPARE(journal.entries.last().record.ending, RunEnding::Stopped);
    QCOMPARE(journal.entries.last().record.leaves, 1);
}

void ExamX11Test::passwordTypedIntoTheProgramsBox()
{
    ExamProgram p(true);
    QVERIFY(p.open());
    p.start();
    QTRY_COMPARE_WITH_TIMEOUT(
        helper({ QStringLiteral("grab") }), QStringLiteral("AlreadyGrabbed"), WaitMs);
    // The box "Пароль учителя" opens while the program holds the keyboard; the keys typed go
    // to it all the same.
    bool typed = false;
    bool grabbedMeanwhile = false;
    QTimer::singleShot(0, [&] {
        QWidget *box = nullptr;
        QDeadlineTimer deadline(WaitMs);
        while (!deadline.hasExpired()
            && !((box = QApplication::activeModalWidget()) && box->isActiveWindow()))
            QTest::qWait(20);
        if (box == nullptr || box->objectName() != QLatin1String("dlgPassword"))
            return;
        grabbedMeanwhile = helper({ QStringLiteral("grab") }) == QLatin1String("AlreadyGrabbed");
        shoot(box, QStringLiteral("exam-password-box"));
        typed = xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                    Teacher })
            && xdotool({ QStringLiteral("key"), QStringLiteral("Return") });
    });
    p.test->findChild<QAction *>(QStringLiteral("mnuStop"))->trigger();
    QVERIFY(typed);
    QVERIFY(grabbedMeanwhile);
    QVERIFY(!p.test->runInProgress());
    QTRY_COMPARE_WITH_TIMEOUT(
        helper({ QStringLiteral("grab") }), QStringLiteral("GrabSuccess"), WaitMs);
}

ERUDAN_TEST_MAIN(ExamX11Test)
#include "x11_exam.moc"
