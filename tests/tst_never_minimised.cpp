// The windows without a minimise button come straight back when a window manager minimises
// them all the same: the modal result window, which blocks the program, and the about box.
#include "about/frmAbout.h"
#include "core/RunState.h"
#include "result/frmResult.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"

#include <QPushButton>
#include <QtTest>

class NeverMinimisedTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void resultWindowInItsModalShowing();
    void aboutBox();
};

void NeverMinimisedTest::resultWindowInItsModalShowing()
{
    RunState state;
    state[RunState::RightCount] = GeneralValue::number(3);
    state[RunState::AskCount] = GeneralValue::number(4);
    ScriptedDialogs dialogs;
    int passes = 0;
    bool minimisedOnce = false;
    bool restored = false;
    // Minimised once from inside the modal loop; the window must be back, shown and not
    // minimised, before OK ends the showing.
    ModalDriver<frmResult> driver([&](frmResult *w) {
        ++passes;
        if (!minimisedOnce) {
            minimisedOnce = true;
            w->setWindowState(w->windowState() | Qt::WindowMinimized);
            QVERIFY(w->isMinimized());
            return;
        }
        if (w->isMinimized() && passes < 100)
            return; // looked at again on the next pass
        restored = !w->isMinimized() && w->isVisible();
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    driver.start();
    frmResult::showModal(state, dialogs);
    QVERIFY(minimisedOnce);
    QVERIFY(restored);
}

void NeverMinimisedTest::aboutBox()
{
    frmAbout::showAbout();
    QPointer<frmAbout> box = frmAbout::instance();
    QVERIFY(box);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    box->showMinimized();
    QVERIFY(box->isMinimized());
    QCoreApplication::sendPostedEvents(); // the restore is queued behind the change
    QVERIFY(!box->isMinimized());
    QVERIFY(box->isVisible());
    box->close();
}

ERUDAN_TEST_MAIN(NeverMinimisedTest)
#include "tst_never_minimised.moc"
