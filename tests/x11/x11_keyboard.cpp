// The keyboard on a real X display, run by with-xvfb.sh once without and once with a window
// manager: nothing here gives a window the focus by hand, so without a window manager the keys
// work only because the program gives its active window the keyboard itself (KioskFocus). Keys
// go in through xdotool, to whichever window has the X focus, as a user's keyboard does.
#include "about/frmAbout.h"
#include "app/frmGlobal.h"
#include "core/GlobalModul.h"
#include "core/RunState.h"
#include "platform/RunningCopy.h"
#include "result/CloseKeyGuard.h"
#include "result/frmResult.h"
#include "runner/frmStudent.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "widgets/KioskFocus.h"
#include "widgets/QtDialogServices.h"
#include "x11/X11Checks.h"

#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

namespace {

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool typeKeys(const QStringList &keys)
{
    return xdotool(
        QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30") }
        + keys);
}

QMenu *shownMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

} // namespace

class X11KeyboardTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void keysRightAfterStartOpenTheFileMenu();
    void keysReachTheTestWindowAfterTheFileDialog();
    void keysGoBackToTheFrameWithTheAboutBoxOpen();
    void closingTheCatalogueGivesTheKeysToTheTestBelow();
    void enterMeantForATimedOutQuestionPassesNoOther();
    void heldEnterLeavesTheResultOpen();
    void messageBoxShowsItsTitle();
    void secondStartBringsTheFrameForward();

private:
    QTemporaryDir m_dir;
    GlobalModul m_state;
    QtDialogServices m_dialogs;
    KioskFocus *m_focus = nullptr;
    QWidget m_launcher;
    frmGlobal *m_frame = nullptr;
};

void X11KeyboardTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(m_dir.isValid());
    m_focus = new KioskFocus;
    // The window the program is started from (a terminal, a launcher) has the keyboard.
    m_launcher.setWindowTitle(QStringLiteral("Терминал"));
    m_launcher.resize(300, 200);
    m_launcher.show();
    m_launcher.activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &m_launcher, WaitMs);
    m_frame = new frmGlobal(m_state, m_dialogs);
    m_frame->setEndProgram([] { QFAIL("the program was ended"); });
    m_frame->showAtStartUp();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame, WaitMs));
}

void X11KeyboardTest::cleanupTestCase()
{
    delete m_frame;
    delete m_focus;
}

// Alt, then Enter, typed at once: the first menu of the bar opens, although the window the
// program was started from had the keyboard.
void X11KeyboardTest::keysRightAfterStartOpenTheFileMenu()
{
    QVERIFY(typeKeys({ QStringLiteral("alt"), QStringLiteral("Return") }));
    QTRY_VERIFY_WITH_TIMEOUT(shownMenu() != nullptr, WaitMs);
    QCOMPARE(shownMenu()->objectName(), QStringLiteral("mnuFile"));
    shoot(m_frame, QStringLiteral("keyboard-file-menu"));
    QVERIFY(typeKeys({ QStringLiteral("Escape"), QStringLiteral("Escape") }));
    QTRY_VERIFY_WITH_TIMEOUT(shownMenu() == nullptr, WaitMs);
}

namespace {

// "&Открыть тест...": the name typed into the file dialog, then Enter, as the user does; false
// when the dialog never had the keyboard.
bool chooseInTheFileDialog(frmGlobal *frame, const QString &path)
{
    bool typed = false;
    bool dialogHadTheKeyboard = false;
    const QDeadlineTimer deadline(WaitMs);
    // Polled by a timer that goes with this function, so that nothing runs on its locals later.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (typed || dialog == nullptr)
            return;
        dialogHadTheKeyboard = QApplication::activeWindow() == dialog;
        if (!dialogHadTheKeyboard && !deadline.hasExpired())
            return;
        typed = true;
        if (!dialogHadTheKeyboard) {
            dialog->reject();
            return;
        }
        shoot(dialog, QStringLiteral("keyboard-file-dialog"));
        xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), path });
        typeKeys({ QStringLiteral("Return") });
    });
    poll.start();
    QTimer::singleShot(0, frame, &frmGlobal::openTest); // the menu item, as above
    const QDeadlineTimer finished(2 * WaitMs);
    while (!typed && !finished.hasExpired())
        QTest::qWait(20);
    // The dialog is gone once the frame's call has returned.
    while (QApplication::activeModalWidget() != nullptr && !finished.hasExpired())
        QTest::qWait(20);
    return dialogHadTheKeyboard;
}

} // namespace

// "&Открыть тест...": the name typed into the dialog, Enter; then the digit 2 selects the second
// answer of the test window that opened.
void X11KeyboardTest::keysReachTheTestWindowAfterTheFileDialog()
{
    Fixtures::Test t;
    t.title = QStringLiteral("Клавиатура");
    t.questions = { Fixtures::Question(), Fixtures::Question() };
    const QString path
        = Fixtures::writeFile(m_dir, QStringLiteral("keyboard.tst"), Fixtures::testFile(t));

    QVERIFY2(chooseInTheFileDialog(m_frame, path), "the file dialog never had the keyboard");
    QTRY_VERIFY_WITH_TIMEOUT(m_frame->testForm() != nullptr, WaitMs);

    auto *second = m_frame->testForm()->findChild<QRadioButton *>(QStringLiteral("optNum1"));
    QVERIFY(typeKeys({ QStringLiteral("2") }));
    QTRY_VERIFY_WITH_TIMEOUT(second->isChecked(), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), m_frame, WaitMs);
    shoot(m_frame, QStringLiteral("keyboard-after-file-dialog"));
}

// The about box is left open beside the frame and the user clicks back into the frame; the file
// dialog opened from there gives the keyboard back to the frame, not to the about box shown
// after it.
void X11KeyboardTest::keysGoBackToTheFrameWithTheAboutBoxOpen()
{
    QVERIFY(m_frame->testForm() != nullptr);
    m_frame->showAbout(); // the menu item
    frmAbout *about = frmAbout::instance();
    QVERIFY(about);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), about, WaitMs);

    // A point of the frame's grey area that the about box leaves free.
    const QRect frameArea = m_frame->frameGeometry();
    const QPoint spot = frameArea.bottomRight() - QPoint(15, 15);
    QVERIFY(!about->frameGeometry().contains(spot));
    QVERIFY(xdotool({ QStringLiteral("mousemove"), QString::number(spot.x()),
        QString::number(spot.y()), QStringLiteral("click"), QStringLiteral("1") }));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), m_frame, WaitMs);

    const QString path = m_dir.filePath(QStringLiteral("keyboard.tst"));
    QVERIFY2(chooseInTheFileDialog(m_frame, path), "the file dialog never had the keyboard");
    auto *first = m_frame->testForm()->findChild<QRadioButton *>(QStringLiteral("optNum0"));
    QVERIFY(typeKeys({ QStringLiteral("1") }));
    QTRY_VERIFY_WITH_TIMEOUT(first->isChecked(), WaitMs);
    // The key went to the frame's window; Qt may learn of the activation a moment later.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), m_frame, WaitMs);
    QVERIFY(about->isVisible());
    shoot(m_frame, QStringLiteral("keyboard-about-box-open"));
    about->close();
}

// Two test windows, the catalogue opened over the one made last and closed by Escape: the digit
// that follows reaches the test that was on screen under it, not the one made first.
void X11KeyboardTest::closingTheCatalogueGivesTheKeysToTheTestBelow()
{
    QMdiSubWindow *first = m_frame->testForm();
    QVERIFY(first);
    m_frame->openNewTestWindow(); // the same test in a window of its own
    auto *second = qobject_cast<frmTestForm *>(m_frame->mdiArea()->currentSubWindow());
    QVERIFY(second && second != first);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), m_frame, WaitMs);
    m_frame->openCatalogue(); // the menu item
    QVERIFY(m_frame->catalogue());
    QTRY_VERIFY_WITH_TIMEOUT(
        m_frame->catalogue()->isAncestorOf(QApplication::focusWidget()), WaitMs);
    shoot(m_frame, QStringLiteral("catalogue-over-second-test"));

    QVERIFY(typeKeys({ QStringLiteral("Escape") }));
    QTRY_VERIFY_WITH_TIMEOUT(m_frame->catalogue() == nullptr, WaitMs);
    QCOMPARE(m_frame->mdiArea()->currentSubWindow(), second);
    const auto option = [](QMdiSubWindow *w, int row) {
        return w->findChild<QRadioButton *>(QStringLiteral("optNum%1").arg(row));
    };
    QVERIFY(!option(first, 1)->isChecked());
    QVERIFY(typeKeys({ QStringLiteral("2") }));
    QTRY_VERIFY_WITH_TIMEOUT(option(second, 1)->isChecked(), WaitMs);
    QVERIFY(!option(first, 1)->isChecked());
    shoot(m_frame, QStringLiteral("after-catalogue-closed"));
    second->close();
}

// A timed test whose first question runs out; Enter typed at once reaches the question that came
// by itself and leaves it alone (the digit after it still chooses there), until a fresh Enter a
// second later.
void X11KeyboardTest::enterMeantForATimedOutQuestionPassesNoOther()
{
    Fixtures::Test t;
    t.title = QStringLiteral("На время");
    t.timeLimit = 2;
    t.questions = { Fixtures::Question(), Fixtures::Question(), Fixtures::Question() };
    m_state.TestFilePath
        = Fixtures::writeFile(m_dir, QStringLiteral("timed.tst"), Fixtures::testFile(t));
    m_frame->openNewTestWindow();
    auto *timed = qobject_cast<frmTestForm *>(m_frame->mdiArea()->currentSubWindow());
    QVERIFY(timed);
    qint64 clock = 50000;
    CloseKeyGuard::setClock([&clock] { return clock; });
    const auto restore = qScopeGuard([] { CloseKeyGuard::setClock({}); });
    const auto number = [timed] { return timed->runState()[RunState::QuestionNumber].toDouble(); };

    timed->findChild<QAction *>(QStringLiteral("mnuStart"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), m_frame, WaitMs);
    auto *timer = timed->findChild<QTimer *>(QStringLiteral("tmrTimer"));
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout")); // the first question's time is up
    QCOMPARE(number(), 2.0);

    auto *second = timed->findChild<QRadioButton *>(QStringLiteral("optNum1"));
    QVERIFY(typeKeys({ QStringLiteral("Return"), QStringLiteral("2") }));
    QTRY_VERIFY_WITH_TIMEOUT(second->isChecked(), WaitMs);
    QCOMPARE(number(), 2.0);
    shoot(m_frame, QStringLiteral("timed-question-kept"));

    clock += 1000;
    QVERIFY(typeKeys({ QStringLiteral("Return") }));
    QTRY_COMPARE_WITH_TIMEOUT(number(), 3.0, WaitMs);
    timed->close();
}

// Enter held down through the last question: the key answers it, the result window comes, and
// the server's repeats of the held key (release-and-press pairs, of equal times on a busy
// machine) close nothing. The window is closed by its "Ok" once the key is up.
// tests/x11/held-key-under-load.sh runs this check again and again beside busy processes.
void X11KeyboardTest::heldEnterLeavesTheResultOpen()
{
    Fixtures::Test t;
    t.title = QStringLiteral("Удержание");
    t.questions = { Fixtures::Question() };
    m_state.TestFilePath
        = Fixtures::writeFile(m_dir, QStringLiteral("held.tst"), Fixtures::testFile(t));
    m_frame->openNewTestWindow();
    auto *test = qobject_cast<frmTestForm *>(m_frame->mdiArea()->currentSubWindow());
    QVERIFY(test);
    test->findChild<QAction *>(QStringLiteral("mnuStart"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), m_frame, WaitMs);

    // The result window is modal: what happens while it is open is watched from inside its loop.
    QProcess hold;
    bool resultSeen = false;
    bool closedWhileHeld = false;
    bool done = false;
    QDeadlineTimer afterRelease;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, this, [&] {
        auto *result = qobject_cast<frmResult *>(QApplication::activeModalWidget());
        const bool held = hold.state() != QProcess::NotRunning;
        if (result != nullptr && !resultSeen) {
            resultSeen = true;
            shoot(result, QStringLiteral("held-enter-result"));
        }
        if (result == nullptr) {
            closedWhileHeld
                = closedWhileHeld || (resultSeen && (held || !afterRelease.hasExpired()));
            done = resultSeen && !held;
            if (done)
                watch.stop();
            return;
        }
        if (held) {
            afterRelease.setRemainingTime(500); // the last repeat may still be on its way
            return;
        }
        if (afterRelease.hasExpired())
            result->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    watch.start();
    hold.start(QStringLiteral("bash"),
        { QStringLiteral("-c"),
            QStringLiteral("xdotool keydown Return && sleep 2.5; xdotool keyup Return") });
    QVERIFY(hold.waitForStarted(WaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(done, 4 * WaitMs);
    QCOMPARE(hold.exitCode(), 0);
    QVERIFY2(!closedWhileHeld, "the held key closed the result window");
    test->close();
}

// A message box says what it is about by its title; where no window manager draws a title bar,
// the box shows the title in a strip above its text. Enter closes it.
void X11KeyboardTest::messageBoxShowsItsTitle()
{
    const QString title = QStringLiteral("Ошибка в файле теста");
    QString strip = QStringLiteral("(none)");
    bool stripAboveText = false;
    bool typed = false;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (typed || box == nullptr || QApplication::activeWindow() != box)
            return;
        typed = true;
        auto *label = box->findChild<QLabel *>(QStringLiteral("lblCaption"));
        auto *text = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (label != nullptr && label->isVisible()) {
            strip = label->text();
            stripAboveText = text && label->geometry().bottom() < text->geometry().top()
                && label->y() == 0 && label->width() == box->width();
        }
        shoot(box, QStringLiteral("message-box-title"));
        typeKeys({ QStringLiteral("Return") });
    });
    poll.start();
    m_dialogs.message(QStringLiteral("Невозможно открыть файл!"), DialogServices::Icon::Error,
        DialogServices::Buttons::Ok, title);
    QVERIFY(typed);
    if (withManager()) {
        QCOMPARE(strip, QStringLiteral("(none)"));
    } else {
        QCOMPARE(strip, title);
        QVERIFY(stripAboveText);
    }

    // The name dialog alike.
    frmStudent student({ QStringLiteral("7А"), QStringLiteral("7Б") });
    student.show();
    QVERIFY(QTest::qWaitForWindowExposed(&student, WaitMs));
    auto *label = student.findChild<QLabel *>(QStringLiteral("lblCaption"));
    QCOMPARE(label != nullptr, !withManager());
    if (label)
        QCOMPARE(label->text(), QStringLiteral("Кто проходит тест"));
    shoot(&student, QStringLiteral("name-dialog-title"));
}

// Another program's window has the keyboard; a second start's request makes the frame the active
// window again, and the keys reach it.
void X11KeyboardTest::secondStartBringsTheFrameForward()
{
    QWidget other;
    other.setWindowTitle(QStringLiteral("Другая программа"));
    other.resize(400, 300);
    other.show();
    other.activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &other, WaitMs);

    const QString name = RunningCopy::socketName(m_dir.filePath(QStringLiteral("erudan.lock")));
    RunningCopy running;
    QVERIFY(running.listen(name));
    connect(&running, &RunningCopy::comeForwardAsked, m_frame, &frmGlobal::comeForward);
    QVERIFY(RunningCopy::askToComeForward(name));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), m_frame, WaitMs);
    auto *first = m_frame->testForm()->findChild<QRadioButton *>(QStringLiteral("optNum0"));
    QVERIFY(typeKeys({ QStringLiteral("1") }));
    QTRY_VERIFY_WITH_TIMEOUT(first->isChecked(), WaitMs);
    shoot(m_frame, QStringLiteral("frame-after-second-start"));
}

ERUDAN_TEST_MAIN(X11KeyboardTest)
#include "x11_keyboard.moc"
