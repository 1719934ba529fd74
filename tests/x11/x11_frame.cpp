// The frame on a real X display, run by with-xvfb.sh once without and once with a window manager
// (ERUDAN_EXPECT_WM says which): maximised it covers the screen's free area, the catalogue lies
// wholly inside it, and restoring gives the design size at the top left corner.
#include "app/frmGlobal.h"
#include "core/GlobalModul.h"
#include "core/Twips.h"
#include "platform/WindowSystem.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

// A window manager answers within a moment; this bounds how long a step may wait for it.
constexpr int WindowManagerMilliseconds = 10000;

class X11FrameTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void windowManagerIsSeen();
    void maximisedFrameCoversTheFreeArea();
    void catalogueLiesInsideTheFrame();
    void restoringGivesTheDesignSize();

private:
    GlobalModul m_state;
    ScriptedDialogs m_dialogs;
    frmGlobal *m_frame = nullptr;
    bool m_expectManager = false;
};

void X11FrameTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_expectManager = qgetenv("ERUDAN_EXPECT_WM") == "1";
    m_frame = new frmGlobal(m_state, m_dialogs);
    m_frame->showAtStartUp();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
}

void X11FrameTest::cleanupTestCase()
{
    delete m_frame;
}

void X11FrameTest::windowManagerIsSeen()
{
    QCOMPARE(Platform::windowManagerMissing(), !m_expectManager);
}

void X11FrameTest::maximisedFrameCoversTheFreeArea()
{
    QVERIFY(m_frame->isMaximized());
    const QRect free = m_frame->screen()->availableGeometry();
    QTRY_COMPARE_WITH_TIMEOUT(m_frame->frameGeometry(), free, WindowManagerMilliseconds);
    if (m_expectManager)
        QVERIFY(m_frame->geometry() != m_frame->frameGeometry()); // drawn with a title bar
    else
        QCOMPARE(m_frame->geometry(), free);
}

void X11FrameTest::catalogueLiesInsideTheFrame()
{
    m_frame->openCatalogue();
    QVERIFY(m_frame->catalogue());
    QWidget *viewport = m_frame->mdiArea()->viewport();
    QTRY_VERIFY(viewport->rect().contains(m_frame->catalogue()->geometry()));
    QVERIFY(!m_frame->mdiArea()->horizontalScrollBar()->isVisible());
    QVERIFY(!m_frame->mdiArea()->verticalScrollBar()->isVisible());
    m_frame->catalogue()->close();
    QTRY_VERIFY(!m_frame->catalogue());
}

void X11FrameTest::restoringGivesTheDesignSize()
{
    m_frame->showNormal();
    const QScreen *screen = m_frame->screen();
    const QSize client(Twips::toPixels(frmGlobal::DesignClientWidth, m_frame->logicalDpiX()),
        Twips::toPixels(frmGlobal::DesignClientHeight, m_frame->logicalDpiY()));
    QTRY_COMPARE_WITH_TIMEOUT(m_frame->mdiArea()->size(), client, WindowManagerMilliseconds);
    QTRY_COMPARE_WITH_TIMEOUT(m_frame->frameGeometry().topLeft(), screen->geometry().topLeft(),
        WindowManagerMilliseconds);
    QVERIFY(!m_frame->isMaximized());
}

ERUDAN_TEST_MAIN(X11FrameTest)
#include "x11_frame.moc"
