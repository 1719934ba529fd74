// The main window as a frame: its menus, the swap to the active child's menus, the window list,
// the client size, the start-up placement, and the ways the program ends.
#include "about/frmAbout.h"
#include "app/Startup.h"
#include "app/frmGlobal.h"
#include "core/GlobalModul.h"
#include "core/Twips.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

namespace {

// A child with menus of its own, offered as actions() the way the real children offer them;
// it can be told to refuse closing, as the catalogue does when its prompt is cancelled.
class MenuChild : public QMdiSubWindow
{
public:
    // Builds one menu per caption, parented to the child so that the menus die with it. Because of
    // WA_DeleteOnClose an accepted close also schedules the child's deletion, which is why tests
    // that close children call flushDeletes() before checking what is left.
    explicit MenuChild(const QString &title, const QStringList &captions)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(title);
        setWidget(new QWidget);
        for (const QString &caption : captions) {
            auto *menu = new QMenu(caption, this);
            // The window menu gets the object name the tests search for, and one entry of its own,
            // so that they can see this entry survive when the list of windows is filled in below
            // it.
            if (caption == QStringLiteral("&Окно")) {
                menu->setObjectName(QStringLiteral("mnuWindow"));
                menu->addAction(QStringLiteral("&Каскад"));
            }
            addAction(menu->menuAction());
            menus << menu->menuAction();
        }
    }

    // The menu actions in caption order, kept so that the menu bar can be compared by action
    // identity. Captions alone would not do, since the frame and its children both have a "&Файл"
    // menu.
    QList<QAction *> menus;
    bool refuse = false;
    // Counts close events, refused ones included, so a test can tell a child that was asked to
    // close from one that was never asked.
    int closeSteps = 0;

protected:
    // Ignoring the event makes close() return false and leaves the child open; otherwise the base
    // class carries the close through.
    void closeEvent(QCloseEvent *event) override
    {
        ++closeSteps;
        if (refuse)
            event->ignore();
        else
            QMdiSubWindow::closeEvent(event);
    }
};

QStringList barCaptions(QMainWindow &frame)
{
    QStringList out;
    for (const QAction *a : frame.menuBar()->actions())
        out << a->text();
    return out;
}

// Deletions asked for with deleteLater() normally wait for the event loop. This delivers them at
// once, for all objects, so that a test can check that a closed child is really gone.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Each test runs on a frame of its own, built in init() and destroyed in cleanup(). The state and
// the scripted dialogs are members that outlive the frame and are reset between tests.
class FrameTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void ownMenus();
    void menuBarFollowsActiveChild();
    void menusStayWhileAnotherWindowIsActive();
    void windowMenuListsChildren();
    void cascadeArrangesEveryChild();
    void clientSizeIsViewportInTwips();
    void startsMaximisedAndRestoresToDesignSize();
    void closingFrameClosesChildren();
    void refusingChildCancelsClose();
    void exitEndsWithoutClosingSteps();
    void fontSubstitutions_data();
    void fontSubstitutions();

private:
    MenuChild *addChild(const QString &title,
        const QStringList &menus = { QStringLiteral("&Файл"), QStringLiteral("&Окно") });

    GlobalModul m_state;
    ScriptedDialogs m_dialogs;
    frmGlobal *m_frame = nullptr;
};

void FrameTest::init()
{
    // The state and dialogs are reset before the frame is built on them, so nothing from the
    // previous test reaches its constructor.
    m_state = GlobalModul();
    m_dialogs.clear();
    m_frame = new frmGlobal(m_state, m_dialogs);
    // Any test that ends the program without expecting to is marked as failed. QFAIL returns only
    // from the lambda, so the test body itself runs on. A test that does expect the end puts its
    // own handler in place.
    m_frame->setEndProgram([] { QFAIL("the program was ended"); });
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
}

void FrameTest::cleanup()
{
    // The frame goes first and takes its remaining children with it; the flush then clears
    // deletions still pending, so none is delivered in the middle of the next test.
    delete m_frame;
    m_frame = nullptr;
    flushDeletes();
}

// The child is already a QMdiSubWindow, so the area takes it over as it is instead of wrapping it,
// and owns it from then on. It is activated explicitly, so on return the newest child is the
// active one and the menu bar can be checked straight away.
MenuChild *FrameTest::addChild(const QString &title, const QStringList &menus)
{
    auto *child = new MenuChild(title, menus);
    m_frame->mdiArea()->addSubWindow(child);
    child->resize(300, 200);
    child->show();
    m_frame->mdiArea()->setActiveSubWindow(child);
    return child;
}

void FrameTest::ownMenus()
{
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("Эрудан"));
    QVERIFY(!m_frame->windowIcon().isNull());
    QCOMPARE(m_frame->mdiArea()->background().color(), QColor(128, 128, 128));
    QCOMPARE(barCaptions(*m_frame),
        QStringList({ QStringLiteral("&Файл"), QStringLiteral("&Справка") }));

    const QMenu *file = m_frame->findChild<QMenu *>(QStringLiteral("mnuFile"));
    const QMenu *help = m_frame->findChild<QMenu *>(QStringLiteral("mnuHelp"));
    QVERIFY(file && help);
    QCOMPARE(file->menuAction(), m_frame->menuBar()->actions().at(0));
    QCOMPARE(help->menuAction(), m_frame->menuBar()->actions().at(1));

    const QStringList fileNames { "mnuOpen", "mnuSpisok", "mnuSep1", "mnuExit" };
    const QStringList fileTexts { "&Открыть тест...", "Открыть &список тестов...", "",
        "&Выход из программы" };
    // The sizes are compared first so that the loop cannot index past the end of the menu. The
    // name and text lists run in parallel, with an empty text for the separator.
    QCOMPARE(file->actions().size(), fileNames.size());
    for (int i = 0; i < fileNames.size(); ++i) {
        const QAction *item = file->actions().at(i);
        QCOMPARE(item->objectName(), fileNames.at(i));
        QCOMPARE(item->text(), fileTexts.at(i));
        QCOMPARE(item->isSeparator(), fileNames.at(i) == QLatin1String("mnuSep1"));
        QVERIFY(item->shortcut().isEmpty());
    }
    QCOMPARE(help->actions().size(), 1);
    QCOMPARE(help->actions().at(0)->objectName(), QStringLiteral("mnuAbout"));
    QCOMPARE(help->actions().at(0)->text(), QStringLiteral("&О программе"));
    QVERIFY(help->actions().at(0)->shortcut().isEmpty());
}

void FrameTest::menuBarFollowsActiveChild()
{
    const QStringList own { QStringLiteral("&Файл"), QStringLiteral("&Справка") };
    MenuChild *first = addChild(QStringLiteral("Первый"),
        { QStringLiteral("&Файл"), QStringLiteral("&Окно"), QStringLiteral("&Справка") });
    // This compares the action objects, not their captions: the bar has to carry the child's own
    // actions in the child's order.
    QCOMPARE(m_frame->menuBar()->actions(), first->menus);

    MenuChild *second = addChild(
        QStringLiteral("Второй"), { QStringLiteral("&Файл"), QStringLiteral("&Редактирование") });
    QCOMPARE(barCaptions(*m_frame),
        QStringList({ QStringLiteral("&Файл"), QStringLiteral("&Редактирование") }));
    QCOMPARE(m_frame->menuBar()->actions(), second->menus);

    m_frame->mdiArea()->setActiveSubWindow(first);
    QCOMPARE(m_frame->menuBar()->actions(), first->menus);

    // A child without menus of its own leaves the frame's menus on the bar.
    addChild(QStringLiteral("Без меню"), {});
    QCOMPARE(barCaptions(*m_frame), own);

    // A child deleted outright (a load that failed after showing it) takes its menus along.
    MenuChild *dropped = addChild(QStringLiteral("Сброшен"));
    QCOMPARE(m_frame->menuBar()->actions(), dropped->menus);
    delete dropped;
    // Which child takes over after the deletion is left to the area, so both outcomes are
    // accepted: the frame's menus for the child without any, or the new child's own. The cast
    // holds because addChild() made all the children here.
    const auto *now = static_cast<MenuChild *>(m_frame->mdiArea()->currentSubWindow());
    QVERIFY(now);
    if (now->menus.isEmpty())
        QCOMPARE(barCaptions(*m_frame), own);
    else
        QCOMPARE(m_frame->menuBar()->actions(), now->menus);

    // Closes the children one at a time from the end. The flush destroys each one together with
    // its menus before the next is closed, so the final checks see a bar that has outlived all the
    // actions it showed before.
    while (!m_frame->mdiArea()->subWindowList().isEmpty()) {
        m_frame->mdiArea()->subWindowList().constLast()->close();
        flushDeletes();
    }
    QCOMPARE(barCaptions(*m_frame), own);
    // The "&Файл" caption could also belong to a child's menu, so the action itself is checked to
    // be the frame's.
    QCOMPARE(m_frame->menuBar()->actions().at(0),
        m_frame->findChild<QMenu *>(QStringLiteral("mnuFile"))->menuAction());
}

void FrameTest::menusStayWhileAnotherWindowIsActive()
{
    // The frame must really be active first; otherwise activating the other window would not take
    // the activation away from it and the test would prove nothing.
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame));
    MenuChild *child = addChild(QStringLiteral("Первый"));
    QCOMPARE(m_frame->menuBar()->actions(), child->menus);

    // The about box is a window of its own; while it is active no child counts as active.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // The bar must not fall back to the frame's own menus just because the activation has moved to
    // another window.
    QCOMPARE(m_frame->menuBar()->actions(), child->menus);
}

void FrameTest::windowMenuListsChildren()
{
    MenuChild *first = addChild(QStringLiteral("Первый"));
    MenuChild *second = addChild(QStringLiteral("Второй & третий"));
    QMenu *windowMenu = second->findChild<QMenu *>(QStringLiteral("mnuWindow"));
    QVERIFY(windowMenu);

    // Turns the menu into plain strings: "-" for a separator and a trailing " *" for a checked
    // entry, so that order, text and check mark are compared in one go.
    auto listed = [windowMenu] {
        QStringList out;
        for (const QAction *a : windowMenu->actions()) {
            if (a->isSeparator())
                out << QStringLiteral("-");
            else
                out << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
        }
        return out;
    };

    // The signal is emitted by hand to have the list filled without opening a popup.
    Q_EMIT windowMenu->aboutToShow();
    // The number carries the mnemonic, so an ampersand in a window title has to be doubled to show
    // as a plain character: "Второй & третий" becomes "&2 Второй && третий". The star marks the
    // active child, here the one added last.
    QCOMPARE(listed(), QStringList({ "&Каскад", "-", "&1 Первый", "&2 Второй && третий *" }));
    // Only the window entries are checkable. They begin with "&" like the cascade entry, which is
    // therefore excluded by name; the separator has an empty text and fails the first condition.
    for (QAction *a : windowMenu->actions())
        QCOMPARE(
            a->isCheckable(), a->text().startsWith(QLatin1Char('&')) && a->text() != "&Каскад");

    // Entries 0 and 1 are the cascade command and the separator, so 2 is the first window, which
    // is not the active one at this point.
    windowMenu->actions().at(2)->trigger();
    QCOMPARE(m_frame->mdiArea()->activeSubWindow(), first);

    // Shown again, the list is rebuilt, not appended to, and follows closed windows.
    auto *third = addChild(QStringLiteral("Третий"));
    m_frame->mdiArea()->setActiveSubWindow(first);
    third->close(); // closed, not yet deleted
    Q_EMIT windowMenu->aboutToShow();
    // The third child has been closed but its deletion is still pending, so the list must not rely
    // on destruction to drop it. The check mark has followed the activation back to the first
    // child.
    QCOMPARE(listed(), QStringList({ "&Каскад", "-", "&1 Первый *", "&2 Второй && третий" }));
}

void FrameTest::cascadeArrangesEveryChild()
{
    // One child starts maximised and the other is moved by hand, so neither is in its cascade
    // place beforehand and the cascade has to restore the first as well as move them.
    MenuChild *first = addChild(QStringLiteral("Первый"));
    first->showMaximized();
    MenuChild *second = addChild(QStringLiteral("Второй"));
    second->move(200, 150);
    m_frame->cascade();
    QVERIFY(!first->isMaximized());
    // The list comes in creation order by default, so the later child is expected to the right of
    // and below the earlier one.
    const QList<QMdiSubWindow *> order = m_frame->mdiArea()->subWindowList();
    QCOMPARE(order.size(), 2);
    QVERIFY(order.at(0)->pos() != order.at(1)->pos());
    QVERIFY(order.at(1)->x() > order.at(0)->x());
    QVERIFY(order.at(1)->y() > order.at(0)->y());
}

void FrameTest::clientSizeIsViewportInTwips()
{
    m_frame->resize(800, 600);
    // The window system may apply the new size later, so the test waits for it before measuring
    // the viewport.
    QTRY_COMPARE(m_frame->size(), QSize(800, 600));
    const QSize viewport = m_frame->mdiArea()->viewport()->size();
    const QSizeF twips = m_frame->clientSizeTwips();
    // There are 1440 twips to an inch, so pixels are multiplied by 1440 and divided by the dots
    // per inch of their own axis. At 96 dpi, 800 pixels are 12000 twips.
    QCOMPARE(twips.width(), viewport.width() * 1440.0 / m_frame->logicalDpiX());
    QCOMPARE(twips.height(), viewport.height() * 1440.0 / m_frame->logicalDpiY());
    // Inside the frame and below its menu bar.
    QVERIFY(viewport.height() <= 600 - m_frame->menuBar()->height());
}

void FrameTest::startsMaximisedAndRestoresToDesignSize()
{
    // The frame from init() has already been shown in the ordinary way, so a new one is needed to
    // see the start-up placement from its first showing.
    delete m_frame;
    m_frame = new frmGlobal(m_state, m_dialogs);
    m_frame->showAtStartUp();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    QVERIFY(m_frame->isMaximized());
    QVERIFY(m_frame->mdiArea()->subWindowList().isEmpty());

    // Leaving the maximised state reveals the normal geometry set at start-up: the top left corner
    // of the screen, and a client area of the design size.
    m_frame->showNormal();
    QTRY_VERIFY(!m_frame->isMaximized());
    QCOMPARE(m_frame->pos(), m_frame->screen()->geometry().topLeft());
    // One pixel is the most the design size can be off after rounding to pixels.
    const QSizeF client = m_frame->clientSizeTwips();
    // The width of one pixel in twips, 15 at 96 dpi. The design size is given in twips and the
    // window can only have whole pixels, hence the tolerance.
    const double pixelX = 1440.0 / m_frame->logicalDpiX();
    const double pixelY = 1440.0 / m_frame->logicalDpiY();
    QVERIFY2(qAbs(client.width() - frmGlobal::DesignClientWidth) <= pixelX,
        qPrintable(QString::number(client.width())));
    QVERIFY2(qAbs(client.height() - frmGlobal::DesignClientHeight) <= pixelY,
        qPrintable(QString::number(client.height())));
}

void FrameTest::closingFrameClosesChildren()
{
    // The children delete themselves on closing, and a QPointer turns null when that happens,
    // which the test uses to see that they are gone.
    QPointer<MenuChild> first = addChild(QStringLiteral("Первый"));
    QPointer<MenuChild> second = addChild(QStringLiteral("Второй"));
    m_frame->findChild<QAction *>(QStringLiteral("mnuAbout"))->trigger();
    QPointer<frmAbout> about = frmAbout::instance();
    QVERIFY(about && about->isVisible());

    QVERIFY(m_frame->close());
    // The about box is not left behind to keep the program running.
    QVERIFY(!about || !about->isVisible());
    // The counters have to be read before flushDeletes(): the closed children exist until then,
    // and afterwards both pointers are null. One step each means that no child was asked twice.
    QCOMPARE(first->closeSteps, 1);
    QCOMPARE(second->closeSteps, 1);
    flushDeletes();
    QVERIFY(!first && !second);
    QVERIFY(m_frame->mdiArea()->subWindowList().isEmpty());
}

void FrameTest::refusingChildCancelsClose()
{
    MenuChild *refusing = addChild(QStringLiteral("Не закрывается"));
    refusing->refuse = true;
    // Added after the refusing child, so the test shows that one refusal does not stop the other
    // child from being closed.
    QPointer<MenuChild> other = addChild(QStringLiteral("Закрывается"));
    QVERIFY(!m_frame->close());
    QVERIFY(m_frame->isVisible());
    QCOMPARE(refusing->closeSteps, 1);
    QVERIFY(refusing->isVisible());
    flushDeletes();
    // The refusal keeps the frame open but does not bring back the child that agreed to close;
    // only the refusing one is left.
    QCOMPARE(m_frame->mdiArea()->subWindowList(), QList<QMdiSubWindow *>({ refusing }));

    // Once it gives way, the frame closes.
    refusing->refuse = false;
    QVERIFY(m_frame->close());
}

void FrameTest::exitEndsWithoutClosingSteps()
{
    MenuChild *child = addChild(QStringLiteral("Первый"));
    int ended = 0;
    // Replaces the handler from init(), which would fail the test, with one that counts the calls.
    m_frame->setEndProgram([&ended] { ++ended; });
    QAction *exit = m_frame->findChild<QAction *>(QStringLiteral("mnuExit"));
    QVERIFY(exit);
    exit->trigger();
    QCOMPARE(ended, 1);
    // Exit does not go through closing the frame: the child gets no close event, and so has no
    // chance to refuse, and no dialog is shown.
    QCOMPARE(child->closeSteps, 0);
    QVERIFY(m_dialogs.calls.isEmpty());
}

void FrameTest::fontSubstitutions_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("substitute");
    QTest::newRow("Arial Cyr") << "Arial Cyr"
                               << "Liberation Sans";
    QTest::newRow("MS Sans Serif") << "MS Sans Serif"
                                   << "Liberation Sans";
    QTest::newRow("Arial") << "Arial"
                           << "Liberation Sans";
    QTest::newRow("Times New Roman") << "Times New Roman"
                                     << "Liberation Serif";
}

void FrameTest::fontSubstitutions()
{
    QFETCH(QString, family);
    QFETCH(QString, substitute);
    installFontSubstitutions();
    installFontSubstitutions(); // once or twice, the same table
    // A second installation must not add the substitute again, so the list for the family still
    // has one entry.
    QCOMPARE(QFont::substitutes(family).size(), 1);
    // QFontInfo reports the family actually chosen for drawing, not the one asked for, so this
    // passes only where the Liberation fonts are installed.
    QCOMPARE(QFontInfo(QFont(family)).family(), substitute);
}

ERUDAN_TEST_MAIN(FrameTest)
#include "tst_frame.moc"
