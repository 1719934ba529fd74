// Where no window manager gives the focus, the program gives it: a modal box that closes hands
// the keyboard back to the window that was active when it opened, whichever was shown last.
#include "support/TestMain.h"
#include "widgets/KioskFocus.h"

#include <QDialog>
#include <QtTest>

class KioskFocusTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void modalGivesTheKeyboardBack_data();
    void modalGivesTheKeyboardBack();
};

void KioskFocusTest::modalGivesTheKeyboardBack_data()
{
    QTest::addColumn<bool>("frameActiveBefore");
    QTest::newRow("the frame activated again after the about box") << true;
    QTest::newRow("the about box active") << false;
}

void KioskFocusTest::modalGivesTheKeyboardBack()
{
    QFETCH(bool, frameActiveBefore);
    const KioskFocus focus([] { return true; });
    QWidget frame;
    frame.setWindowTitle(QStringLiteral("Эрудан"));
    frame.resize(400, 300);
    frame.show();
    QTRY_COMPARE(QApplication::activeWindow(), &frame);

    // The about box stays open beside the frame.
    QWidget about;
    about.setWindowTitle(QStringLiteral("О программе"));
    about.resize(200, 100);
    about.show();
    QTRY_COMPARE(QApplication::activeWindow(), &about);
    QWidget *before = &about;
    if (frameActiveBefore) {
        frame.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &frame);
        before = &frame;
    }

    // A modal box opened from the window that has the keyboard (the file dialog, the result).
    QDialog modal(before);
    modal.setModal(true);
    modal.show();
    QTRY_COMPARE(QApplication::activeWindow(), &modal);
    modal.hide();
    QTRY_COMPARE(QApplication::activeWindow(), before);
    QCOMPARE(focus.target(), before);
}

ERUDAN_TEST_MAIN(KioskFocusTest)
#include "tst_kioskfocus.moc"
