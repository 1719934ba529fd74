// The windows on a real X display, run by with-xvfb.sh once without and once with a window
// manager (ERUDAN_EXPECT_WM says which): the catalogue activated over a maximised test window,
// the result window and the about box minimised by the window manager, where the result
// window stands, keys typed into one of two maximised tests, and the title of a maximised test
// where no window manager draws one. Each check saves a screenshot of
// the whole screen, x11-<ERUDAN_X11_VARIANT>-<name>.png, in ERUDAN_X11_SHOTS.
#include "about/frmAbout.h"
#include "app/frmGlobal.h"
#include "core/GlobalModul.h"
#include "core/RunState.h"
#include "core/Twips.h"
#include "result/frmResult.h"
#include "support/Fixtures.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"
#include "x11/X11Checks.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>
#include <QtTest>

namespace {

// Minimises a window as a window manager's minimise button does; without a window manager
// only the program's own request is there to make.
void minimise(QWidget *w)
{
    if (withManager())
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                     { QStringLiteral("windowminimize"), QString::number(w->winId()) }),
            0);
    else
        w->showMinimized();
}

// A test of one question whose result window the password "ключ" locks.
Fixtures::Test lockedTest(const QString &title)
{
    Fixtures::Test t;
    t.title = title;
    t.questions = { Fixtures::Question() };
    t.passwordOn = 1;
    t.password = QStringLiteral("ключ");
    return t;
}

bool shownAndNotMinimised(QWidget *w)
{
    return w->isVisible() && !w->isMinimized() && w->windowHandle()
        && w->windowHandle()->isExposed();
}

// Counts the times a window became minimised, however briefly.
class MinimisedSpy : public QObject
{
public:
    explicit MinimisedSpy(QWidget *w)
        : QObject(w)
    {
        w->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange
            && static_cast<QWidget *>(watched)->isMinimized())
            ++count;
        return false;
    }
};

} // namespace

class X11WindowsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void catalogueOverMaximisedTestWindow();
    void resultWindowCentredAndNeverMinimised();
    void aboutBoxNeverMinimised();
    void resultWindowUncoveredGivesThePasswordBoxTheFocus();
    void keysReachOnlyTheTestOnScreen();
    void testTitleShownWithoutAManager();

private:
    frmTestForm *openTest(const Fixtures::Test &test);

    QTemporaryDir m_dir;
    GlobalModul m_state;
    ScriptedDialogs m_dialogs;
    frmGlobal *m_frame = nullptr;
};

void X11WindowsTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(m_dir.isValid());
}

void X11WindowsTest::init()
{
    m_state = GlobalModul();
    m_frame = new frmGlobal(m_state, m_dialogs);
    m_frame->setEndProgram([] { QFAIL("the program was ended"); });
    m_frame->showAtStartUp();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame, WaitMs));
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame, WaitMs));
}

void X11WindowsTest::cleanup()
{
    if (frmAbout *about = frmAbout::instance())
        about->close();
    delete m_frame;
    m_frame = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

frmTestForm *X11WindowsTest::openTest(const Fixtures::Test &test)
{
    m_state.TestFilePath
        = Fixtures::writeFile(m_dir, test.title + QStringLiteral(".tst"), Fixtures::testFile(test));
    m_frame->openNewTestWindow();
    return qobject_cast<frmTestForm *>(
        m_frame->mdiArea()->subWindowList().value(m_frame->mdiArea()->subWindowList().size() - 1));
}

void X11WindowsTest::catalogueOverMaximisedTestWindow()
{
    Fixtures::Test t;
    t.title = QStringLiteral("Физика");
    t.questions = { Fixtures::Question(), Fixtures::Question() };
    frmTestForm *test = openTest(t);
    QVERIFY(test && test->isMaximized());
    m_frame->findChild<QAction *>(QStringLiteral("mnuSpisok"))->trigger();
    frmSpisok *catalogue = m_frame->catalogue();
    QVERIFY(catalogue);
    const QSize own(Twips::toPixels(frmSpisok::OuterWidth, catalogue->logicalDpiX()),
        Twips::toPixels(frmSpisok::OuterHeight, catalogue->logicalDpiY()));
    const QPoint place = catalogue->pos();

    for (int round = 0; round < 2; ++round) {
        QCOMPARE(m_frame->mdiArea()->currentSubWindow(), catalogue);
        QVERIFY(!catalogue->isMaximized());
        QCOMPARE(catalogue->size(), own);
        QCOMPARE(catalogue->pos(), place);
        QVERIFY(catalogue->widget()->y() > 0); // its own title bar above it
        QVERIFY(test->isMaximized());
        shoot(catalogue,
            round == 0 ? QStringLiteral("catalogue-opened-over-maximised")
                       : QStringLiteral("catalogue-chosen-over-maximised"));
        // Back to the test window, then the catalogue again from its "&Окно" menu.
        m_frame->mdiArea()->setActiveSubWindow(test);
        QMenu *windows = test->findChild<QMenu *>(QStringLiteral("mnuWindow"));
        Q_EMIT windows->aboutToShow();
        const QList<QAction *> entries = windows->actions();
        for (QAction *entry : entries) {
            if (entry->text().endsWith(QStringLiteral("Редактор списка")))
                entry->trigger();
        }
    }
}

namespace {

// Centred by its outer size, frame included (a pixel either way from rounding twips).
bool centredOnScreen(const QWidget *w)
{
    const QRect frame = w->frameGeometry();
    const QRect screen = w->screen()->geometry();
    return qAbs(frame.center().x() - screen.center().x()) <= 1
        && qAbs(frame.center().y() - screen.center().y()) <= 1;
}

} // namespace

void X11WindowsTest::resultWindowCentredAndNeverMinimised()
{
    frmTestForm *test = openTest(lockedTest(QStringLiteral("Замок")));
    QVERIFY(test);

    enum Phase { Showing, Minimising, Done } phase = Showing;
    QRect frameSeen;
    QRect screen;
    int minimisedTimes = 0;
    QString captionShown;
    int paintsBefore = 0;
    bool restored = false;
    MinimisedSpy *spy = nullptr;
    const QDeadlineTimer deadline(3 * WaitMs);
    ModalDriver<frmResult> driver([&](frmResult *w) {
        if (!spy)
            spy = new MinimisedSpy(w);
        const bool late = deadline.hasExpired();
        if (phase == Showing) {
            // Framed by the window manager, and centred again by the frame: the move that
            // centres it may reach the server after the frame, so both are waited for.
            const bool framed = !withManager() || w->frameGeometry().size() != w->size();
            if (!late && !(shownAndNotMinimised(w) && framed && centredOnScreen(w)))
                return;
            frameSeen = w->frameGeometry();
            screen = w->screen()->geometry();
            // With no title bar the score is on show inside the window, above the grade.
            auto *caption = w->findChild<QLabel *>(QStringLiteral("lblCaption"));
            captionShown = caption->isVisible() ? caption->text() : QString();
            shoot(w, QStringLiteral("result-shown"));
            paintsBefore = w->paintCount();
            minimise(w);
            phase = Minimising;
            return;
        }
        if (phase == Minimising) {
            // Back, and painted again since: its grade is on the screen once more.
            const bool wasMinimised = !withManager() || spy->count > 0;
            if (!late
                && !(wasMinimised && shownAndNotMinimised(w) && w->paintCount() > paintsBefore))
                return;
            minimisedTimes = spy->count;
            restored = shownAndNotMinimised(w);
            shoot(w, QStringLiteral("result-after-minimise"));
            phase = Done;
            w->findChild<QLineEdit *>(QStringLiteral("txtPassword"))
                ->setText(QStringLiteral("ключ"));
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        }
    });
    test->findChild<QAction *>(QStringLiteral("mnuStart"))->trigger();
    driver.start();
    test->findChild<QPushButton *>(QStringLiteral("cmdNext"))->click(); // the one question
    QCOMPARE(phase, Done);
    QVERIFY(!deadline.hasExpired());
    QVERIFY(restored);
    QCOMPARE(captionShown, withManager() ? QString() : QStringLiteral("Результат ответа: 0 из 1"));
    if (withManager())
        QVERIFY(minimisedTimes > 0); // the window manager did minimise it
    QVERIFY2(qAbs(frameSeen.center().x() - screen.center().x()) <= 1
            && qAbs(frameSeen.center().y() - screen.center().y()) <= 1,
        qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                       .arg(frameSeen.x())
                       .arg(frameSeen.y())
                       .arg(frameSeen.width())
                       .arg(frameSeen.height())
                       .arg(screen.width())
                       .arg(screen.height())));
}

// Tab takes the focus from the password box to OK; another window then covers the result window
// and goes again. Uncovered (and, with a window manager, activated again) the result window
// hands the password box its focus back, though Qt redraws it without a paint.
void X11WindowsTest::resultWindowUncoveredGivesThePasswordBoxTheFocus()
{
    frmTestForm *test = openTest(lockedTest(QStringLiteral("Покрытие")));
    QVERIFY(test);

    enum Phase { Showing, Tabbed, Covered, Done } phase = Showing;
    QWidget cover;
    cover.setWindowTitle(QStringLiteral("Другая программа"));
    bool focusBack = false;
    const QDeadlineTimer deadline(3 * WaitMs);
    ModalDriver<frmResult> driver([&](frmResult *w) {
        auto *password = w->findChild<QLineEdit *>(QStringLiteral("txtPassword"));
        auto *ok = w->findChild<QPushButton *>(QStringLiteral("cmdOK"));
        const bool late = deadline.hasExpired();
        switch (phase) {
        case Showing:
            if (!late && !(shownAndNotMinimised(w) && QApplication::activeWindow() == w))
                return;
            if (!withManager())
                w->activateWindow(); // what the program's kiosk focus does
            QProcess::execute(
                QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("Tab") });
            phase = Tabbed;
            return;
        case Tabbed:
            if (!late && w->focusWidget() != ok)
                return;
            cover.setGeometry(w->frameGeometry().adjusted(-20, -20, 20, 20));
            cover.show();
            phase = Covered;
            return;
        case Covered:
            if (!late && !(cover.windowHandle() && cover.windowHandle()->isExposed()))
                return;
            shoot(nullptr,
                QStringLiteral("result-covered")); // no repaint: that would move the focus itself
            cover.hide();
            phase = Done;
            return;
        case Done:
            if (!late && w->focusWidget() != password)
                return;
            focusBack = w->focusWidget() == password;
            shoot(nullptr, QStringLiteral("result-uncovered"));
            password->setText(QStringLiteral("ключ"));
            QTest::mouseClick(ok, Qt::LeftButton);
            return;
        }
    });
    test->findChild<QAction *>(QStringLiteral("mnuStart"))->trigger();
    driver.start();
    test->findChild<QPushButton *>(QStringLiteral("cmdNext"))->click(); // the one question
    QCOMPARE(phase, Done);
    QVERIFY2(focusBack, "the password box did not get the focus back");
    QVERIFY(!deadline.hasExpired());
}

void X11WindowsTest::aboutBoxNeverMinimised()
{
    frmAbout::showAbout();
    QPointer<frmAbout> box = frmAbout::instance();
    QVERIFY(box);
    QVERIFY(QTest::qWaitForWindowExposed(box, WaitMs));
    // Centred by its frame once a window manager has framed it.
    QTRY_VERIFY_WITH_TIMEOUT(!withManager() || box->frameGeometry().size() != box->size(), WaitMs);
    QTRY_VERIFY2_WITH_TIMEOUT(centredOnScreen(box),
        qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                       .arg(box->frameGeometry().x())
                       .arg(box->frameGeometry().y())
                       .arg(box->frameGeometry().width())
                       .arg(box->frameGeometry().height())),
        WaitMs);
    // Its texts come in by an animation that runs to its end in one go; the screenshot after the
    // minimise shows them all.
    QTRY_VERIFY_WITH_TIMEOUT(
        box->findChild<QWidget *>(QStringLiteral("lbl8"))->isVisible(), WaitMs);
    shoot(box, QStringLiteral("about-shown"));
    auto *spy = new MinimisedSpy(box);
    minimise(box);
    if (withManager())
        QTRY_VERIFY_WITH_TIMEOUT(spy->count > 0, WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(box && shownAndNotMinimised(box), WaitMs);
    shoot(box, QStringLiteral("about-after-minimise"));
}

namespace {

// Types a key as the keyboard does: to whatever window has the X input focus.
void typeKey(const QString &key)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), { QStringLiteral("key"), key }), 0);
}

QRadioButton *option(frmTestForm *test, int row)
{
    return test->widget()->findChild<QRadioButton *>(QStringLiteral("optNum%1").arg(row));
}

double questionNumber(frmTestForm *test)
{
    return test->runState()[RunState::QuestionNumber].toDouble();
}

} // namespace

// Two running tests, both maximised (the second opened while the catalogue was active): what is
// typed answers the one on screen, never the one behind it.
void X11WindowsTest::keysReachOnlyTheTestOnScreen()
{
    Fixtures::Test t;
    t.questions = { Fixtures::Question(), Fixtures::Question() };
    t.title = QStringLiteral("Скрытый");
    frmTestForm *hidden = openTest(t);
    QVERIFY(hidden && hidden->isMaximized());
    hidden->findChild<QAction *>(QStringLiteral("mnuStart"))->trigger();
    m_frame->findChild<QAction *>(QStringLiteral("mnuSpisok"))->trigger();
    QVERIFY(m_frame->catalogue());
    t.title = QStringLiteral("На экране");
    frmTestForm *shown = openTest(t);
    QVERIFY(shown && shown != hidden && shown->isMaximized());
    shown->findChild<QAction *>(QStringLiteral("mnuStart"))->trigger();
    QVERIFY(hidden->isMaximized());
    QCOMPARE(m_frame->mdiArea()->currentSubWindow(), shown);
    QVERIFY(QTest::qWaitForWindowActive(m_frame, WaitMs));

    typeKey(QStringLiteral("2"));
    QTRY_VERIFY_WITH_TIMEOUT(option(shown, 1)->isChecked(), WaitMs);
    QVERIFY(!option(hidden, 1)->isChecked());
    QVERIFY(shown->isAncestorOf(QApplication::focusWidget()));
    shoot(shown, QStringLiteral("keys-second-of-two-maximised"));
    typeKey(QStringLiteral("Return"));
    QTRY_COMPARE_WITH_TIMEOUT(questionNumber(shown), 2.0, WaitMs);
    QCOMPARE(questionNumber(hidden), 1.0);
    QVERIFY(!option(hidden, 1)->isChecked());
}

// A maximised test window's title is in the frame's title; without a window manager to draw it,
// it stands in the free part of the frame's menu bar, and the test window keeps its size.
void X11WindowsTest::testTitleShownWithoutAManager()
{
    Fixtures::Test t;
    t.title = QStringLiteral("История");
    t.questions = { Fixtures::Question() };
    frmTestForm *test = openTest(t);
    QVERIFY(test && test->isMaximized());
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("Эрудан - [История]"));
    auto *caption = m_frame->menuBar()->findChild<QLabel *>(QStringLiteral("lblMenuCaption"));
    if (withManager()) {
        QVERIFY(caption == nullptr); // the manager's title bar says it
        shoot(test, QStringLiteral("test-title"));
        return;
    }
    QVERIFY(caption);
    QTRY_VERIFY_WITH_TIMEOUT(caption->isVisible(), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(caption->text(), QStringLiteral("Эрудан - [История]"), WaitMs);
    const QWidget *buttons = m_frame->menuBar()->cornerWidget(Qt::TopRightCorner);
    QVERIFY(buttons && buttons->isVisible()); // the maximised child's own buttons
    QVERIFY(caption->geometry().right() < buttons->x());
    QCOMPARE(test->size(), m_frame->mdiArea()->viewport()->size());
    shoot(test, QStringLiteral("test-title"));
    test->close();
    QTRY_COMPARE_WITH_TIMEOUT(caption->text(), QStringLiteral("Эрудан"), WaitMs);
}

ERUDAN_TEST_MAIN(X11WindowsTest)
#include "x11_windows.moc"
