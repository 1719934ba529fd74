/*
 * Opens the real about box and compares it with tables of its places and styles before and after
 * its single animation tick. The tests fire that tick by hand through the timer's signal instead
 * of waiting 50 ms, so they can inspect both states without racing the clock. The box is reached
 * through frmAbout's static instance, which the tests share; it is therefore closed and deleted
 * around each of them.
 */
#include "about/frmAbout.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

// The about box: its design state, the one tick that animates it, and its one-object rule.
class AboutTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    // Runs after every test function and data row, also after a failed one, so a box left open by
    // an early return does not reach the next.
    void cleanup() { closeBox(); }

    void windowAsDesigned();
    void labelStyles_data();
    void labelStyles();
    void onlyOkVisibleBeforeTick();
    // Qt Test finds a data function by the test's name plus "_data", so each of the two place
    // tests needs its own, forwarding to the shared table.
    void designPlaces_data() { places_data(); }
    void designPlaces();
    void finalPlaces_data() { places_data(); }
    void finalPlaces();
    void showingOpenBoxDoesNotAnimateAgain();
    void closedBoxAnimatesAfresh_data();
    void closedBoxAnimatesAfresh();

private:
    void places_data();
    static frmAbout *openBox();
    static void closeBox();
    static void tick(frmAbout *box);
};

void AboutTest::init()
{
    closeBox();
}

frmAbout *AboutTest::openBox()
{
    // The box is fetched through instance() because showAbout() is used here for its effect alone.
    // If a box is already open, the same one comes back, so a test that wants the design state
    // must start without one.
    frmAbout::showAbout();
    return frmAbout::instance();
}

void AboutTest::closeBox()
{
    if (frmAbout *box = frmAbout::instance())
        box->close();
    // WA_DeleteOnClose deletes through a posted event, which would wait for an event loop that
    // these tests do not run themselves. Sending it here destroys the closed box before the next
    // test begins.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The tick comes from the timer's own signal, as the event loop would deliver it.
void AboutTest::tick(frmAbout *box)
{
    auto *timer = box->findChild<QTimer *>(QStringLiteral("tmrText"));
    QVERIFY(timer);
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
}

void AboutTest::windowAsDesigned()
{
    // A real icon has to be set before the box opens: two null icons share the cache key 0, so the
    // comparison further down would pass without proving anything.
    QPixmap iconPixmap(16, 16);
    iconPixmap.fill(Qt::darkCyan);
    QApplication::setWindowIcon(QIcon(iconPixmap));

    frmAbout *box = openBox();
    QVERIFY(box);
    QVERIFY(box->isWindow());
    QCOMPARE(box->parentWidget(), nullptr);
    QCOMPARE(box->windowTitle(), QStringLiteral("О программе"));
    QVERIFY(box->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(box->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());

    const Qt::WindowFlags flags = box->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

    // 6015 × 4110 twips at 96 dpi.
    QCOMPARE(box->logicalDpiX(), 96);
    // The pixel sizes hold only at this resolution: 1440 twips make an inch, so one pixel is 15
    // twips, and 6015 / 15 = 401, 4110 / 15 = 274.
    QCOMPARE(box->logicalDpiY(), 96);
    const QSize client(401, 274);
    // Equal minimum and maximum sizes are what keeps the user from resizing the box.
    QCOMPARE(box->minimumSize(), client);
    QCOMPARE(box->maximumSize(), client);
    const QRect screen = box->screen()->geometry();
    // One pixel of slack covers the rounding of a centre when a width or height is even.
    QVERIFY(qAbs(box->frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(box->frameGeometry().center().y() - screen.center().y()) <= 1);
    QCOMPARE(box->palette().color(QPalette::Window),
        QApplication::palette("QMenu").color(QPalette::Window));

    auto *cmdOk = box->findChild<QPushButton *>(QStringLiteral("cmdOk"));
    QVERIFY(cmdOk);
    QCOMPARE(cmdOk->text(), QStringLiteral("&Ok"));
    QVERIFY(cmdOk->isDefault());

    auto *timer = box->findChild<QTimer *>(QStringLiteral("tmrText"));
    QVERIFY(timer);
    // Still waiting for its tick: the interval drops to 0 once that has run, as finalPlaces()
    // checks.
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 50);
}

void AboutTest::labelStyles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("opaque");
    QTest::addColumn<bool>("sizedToText");

    QTest::newRow("lbl1") << "lbl1"
                          << "Arial" << 24.0 << true << false << QColor(255, 0, 255) << false
                          << true;
    QTest::newRow("lbl11") << "lbl11"
                           << "Arial" << 20.25 << true << false << QColor(128, 0, 128) << true
                           << true;
    QTest::newRow("lbl2") << "lbl2"
                          << "Arial" << 15.75 << true << false << QColor(0, 0, 192) << true << true;
    QTest::newRow("lbl3") << "lbl3"
                          << "Arial" << 15.75 << true << false << QColor(0, 0, 192) << true << true;
    QTest::newRow("lbl4") << "lbl4"
                          << "Times New Roman" << 15.75 << true << true << QColor(0, 255, 255)
                          << true << true;
    QTest::newRow("lbl5") << "lbl5"
                          << "Times New Roman" << 14.25 << true << true << QColor(0, 0, 0) << true
                          << true;
    QTest::newRow("lbl6") << "lbl6"
                          << "Arial" << 14.25 << false << false << QColor(0, 0, 255) << true
                          << true;
    QTest::newRow("lbl7") << "lbl7"
                          << "MS Sans Serif" << 9.75 << false << false << QColor(0, 255, 0) << true
                          << false;
    QTest::newRow("lbl8") << "lbl8"
                          << "MS Sans Serif" << 9.75 << true << false << QColor(255, 255, 0) << true
                          << true;
}

void AboutTest::labelStyles()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(qreal, points);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QColor, colour);
    QFETCH(bool, opaque);
    QFETCH(bool, sizedToText);

    // No tick is fired, so the styles and sizes are checked as they stand before the animation.
    frmAbout *box = openBox();
    auto *label = box->findChild<QLabel *>(name);
    QVERIFY(label);
    // family() gives the family asked for, not the one the system substitutes, so the row also
    // passes on a machine without that font.
    QCOMPARE(label->font().family(), family);
    QCOMPARE(label->font().pointSizeF(), points);
    QCOMPARE(label->font().bold(), bold);
    QCOMPARE(label->font().italic(), italic);
    QCOMPARE(label->palette().color(QPalette::WindowText), colour);
    QCOMPARE(label->autoFillBackground(), opaque);
    QVERIFY(!label->text().isEmpty());
    if (sizedToText) {
        QCOMPARE(label->size(), label->sizeHint());
    } else {
        QCOMPARE(label->size(), QSize(281, 25)); // 4215 × 375 twips at 96 dpi
    }
}

void AboutTest::onlyOkVisibleBeforeTick()
{
    frmAbout *box = openBox();
    const QList<QWidget *> children = box->findChildren<QWidget *>();
    for (QWidget *w : children) {
        // Both halves are needed: lbl1 counts as visible to Qt but lies outside the client area,
        // while other controls lie inside it but are hidden. The search is recursive, so the label
        // inside the frame is checked too.
        const bool seen = w->isVisible() && w->geometry().intersects(box->rect());
        QCOMPARE(seen, w->objectName() == QStringLiteral("cmdOk"));
    }

    // lbl1 is shown by the load step, but it lies wholly above the client area.
    auto *lbl1 = box->findChild<QLabel *>(QStringLiteral("lbl1"));
    QVERIFY(lbl1->isVisible());
    const QRectF lbl1Twips = box->twipsGeometry(QStringLiteral("lbl1"));
    QCOMPARE(lbl1Twips.top(), -615.0);
    QVERIFY(lbl1Twips.bottom() <= 0);
    // QRect::bottom() is top + height - 1, so a label starting at -41 that ends at or above the
    // client area gives at most -1. The twips rectangle has no such offset, hence the <= 0 above.
    QVERIFY(lbl1->geometry().bottom() < 0);

    auto *frame = box->findChild<QFrame *>(QStringLiteral("fraDesign"));
    QVERIFY(frame->isHidden());
    // lbl6 is hidden only through its frame.
    QVERIFY(box->findChild<QLabel *>(QStringLiteral("lbl6"))->isVisibleTo(frame));
}

// Pixels are twips / 15, rounded: lbl4 at 1570 gives 104.67, so 105, and lbl7 at 3500 gives
// 233.33, so 233. The tick changes the geometry of lbl1, lbl11, lbl5 and fraDesign; the other rows
// hold the same values twice, to show that those controls stay put.
void AboutTest::places_data()
{
    QTest::addColumn<QString>("name");
    // In twips and in pixels at 96 dpi (position and width), after the load step and at the end
    // of the animation; width 0 where sized to text.
    QTest::addColumn<QRectF>("design");
    QTest::addColumn<QRect>("designPixels");
    QTest::addColumn<QRectF>("final");
    QTest::addColumn<QRect>("finalPixels");

    QTest::newRow("lbl1") << "lbl1" << QRectF(570, -615, 0, 0) << QRect(38, -41, 0, 0)
                          << QRectF(615, 245, 0, 0) << QRect(41, 16, 0, 0);
    QTest::newRow("lbl11") << "lbl11" << QRectF(915, 195, 0, 0) << QRect(61, 13, 0, 0)
                           << QRectF(870, 150, 0, 0) << QRect(58, 10, 0, 0);
    QTest::newRow("lbl2") << "lbl2" << QRectF(360, 960, 0, 0) << QRect(24, 64, 0, 0)
                          << QRectF(360, 960, 0, 0) << QRect(24, 64, 0, 0);
    QTest::newRow("lbl3") << "lbl3" << QRectF(360, 1320, 0, 0) << QRect(24, 88, 0, 0)
                          << QRectF(360, 1320, 0, 0) << QRect(24, 88, 0, 0);
    QTest::newRow("lbl4") << "lbl4" << QRectF(1570, 1920, 0, 0) << QRect(105, 128, 0, 0)
                          << QRectF(1570, 1920, 0, 0) << QRect(105, 128, 0, 0);
    QTest::newRow("lbl5") << "lbl5" << QRectF(240, 2400, 0, 0) << QRect(16, 160, 0, 0)
                          << QRectF(360, 2400, 0, 0) << QRect(24, 160, 0, 0);
    // The frame grows by 5 twips, which no pixel shows: 5775 / 15 = 385 and 5780 / 15 = 385.33
    // both come out as 385. Only the twips columns can tell the two states apart.
    QTest::newRow("fraDesign") << "fraDesign" << QRectF(120, 2640, 5775, 735)
                               << QRect(8, 176, 385, 0) << QRectF(120, 2640, 5780, 735)
                               << QRect(8, 176, 385, 0);
    // This label sits in the frame, so its place counts from the frame's corner and not from the
    // box's.
    QTest::newRow("lbl6") << "lbl6" << QRectF(330, 240, 0, 0) << QRect(22, 16, 0, 0)
                          << QRectF(330, 240, 0, 0) << QRect(22, 16, 0, 0);
    QTest::newRow("lbl7") << "lbl7" << QRectF(120, 3500, 4215, 375) << QRect(8, 233, 281, 0)
                          << QRectF(120, 3500, 4215, 375) << QRect(8, 233, 281, 0);
    QTest::newRow("lbl8") << "lbl8" << QRectF(3120, 3800, 0, 0) << QRect(208, 253, 0, 0)
                          << QRectF(3120, 3800, 0, 0) << QRect(208, 253, 0, 0);
    QTest::newRow("cmdOk") << "cmdOk" << QRectF(4320, 3600, 1575, 375) << QRect(288, 240, 105, 0)
                           << QRectF(4320, 3600, 1575, 375) << QRect(288, 240, 105, 0);
}

// Checks a control twice: the exact twips the box keeps for it and the rounded pixels of the real
// widget. A width of 0 in the table skips the size checks, since a text's extent depends on the
// font. The height is compared in twips only, which is why the pixel rectangles carry 0 there.
static void comparePlace(
    frmAbout *box, const QString &name, const QRectF &expected, const QRect &pixels)
{
    const QRectF twips = box->twipsGeometry(name);
    QCOMPARE(twips.topLeft(), expected.topLeft());
    if (expected.width() > 0)
        QCOMPARE(twips.size(), expected.size());
    auto *widget = box->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(box->logicalDpiX(), 96);
    QCOMPARE(widget->pos(), pixels.topLeft());
    if (pixels.width() > 0)
        QCOMPARE(widget->width(), pixels.width());
}

void AboutTest::designPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRectF, design);
    QFETCH(QRect, designPixels);
    comparePlace(openBox(), name, design, designPixels);
}

void AboutTest::finalPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRectF, final);
    QFETCH(QRect, finalPixels);
    frmAbout *box = openBox();
    // The handler has finished when this returns, so the final places can be read at once.
    tick(box);
    comparePlace(box, name, final, finalPixels);
    // For lbl6 this also proves that the frame was shown, because a child is visible only when its
    // parents are.
    QVERIFY(box->findChild<QWidget *>(name)->isVisible());

    auto *timer = box->findChild<QTimer *>(QStringLiteral("tmrText"));
    QVERIFY(!timer->isActive());
    QCOMPARE(timer->interval(), 0);
}

// Asks for the box again in both states, before and after the tick. Neither request may replace
// the object, and the second may not restart the timer or put the labels back at their design
// places.
void AboutTest::showingOpenBoxDoesNotAnimateAgain()
{
    frmAbout *box = openBox();
    // Before the tick: the same object, the tick still to come.
    frmAbout::showAbout();
    QCOMPARE(frmAbout::instance(), box);
    QVERIFY(box->findChild<QTimer *>(QStringLiteral("tmrText"))->isActive());

    tick(box);
    frmAbout::showAbout();
    QCOMPARE(frmAbout::instance(), box);
    QVERIFY(!box->findChild<QTimer *>(QStringLiteral("tmrText"))->isActive());
    QVERIFY(box->findChild<QLabel *>(QStringLiteral("lbl2"))->isVisible());
    QCOMPARE(box->twipsGeometry(QStringLiteral("lbl1")).topLeft(), QPointF(615, 245));
    QCOMPARE(box->twipsGeometry(QStringLiteral("lbl5")).topLeft(), QPointF(360, 2400));
    QCOMPARE(box->twipsGeometry(QStringLiteral("fraDesign")).width(), 5780.0);

    // A stray second tick moves nothing.
    tick(box);
    QCOMPARE(box->twipsGeometry(QStringLiteral("lbl1")).topLeft(), QPointF(615, 245));
    QCOMPARE(box->twipsGeometry(QStringLiteral("lbl11")).topLeft(), QPointF(870, 150));
}

// Three ways to close, each expected to leave the next box in its design state.
void AboutTest::closedBoxAnimatesAfresh_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cmdOk") << "cmdOk";
    QTest::newRow("close button") << "close";
    QTest::newRow("Enter key") << "enter";
}

void AboutTest::closedBoxAnimatesAfresh()
{
    QFETCH(QString, how);
    frmAbout *box = openBox();
    // The first box must reach its final state before it closes; otherwise a fresh box could not
    // be told from one that had kept the old places.
    tick(box);

    if (how == QLatin1String("cmdOk"))
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
    else if (how == QLatin1String("enter"))
        QTest::keyClick(box, Qt::Key_Return);
    else
        QVERIFY(box->close());
    QPointer<frmAbout> old(box);
    // Closed at once, even while its deletion is still pending.
    QCOMPARE(frmAbout::instance(), nullptr);
    QVERIFY(!old || !old->isVisible());

    frmAbout *fresh = openBox();
    QVERIFY(fresh);
    // While the old box still awaits deletion its address cannot be reused, so differing pointers
    // mean a new object.
    QVERIFY(fresh != old);
    QVERIFY(fresh->isVisible());
    // Hidden labels and the starting places show that nothing of the finished animation carried
    // over: lbl1 is back at (570, -615), not (615, 245).
    QVERIFY(fresh->findChild<QLabel *>(QStringLiteral("lbl2"))->isHidden());
    QCOMPARE(fresh->twipsGeometry(QStringLiteral("lbl1")).topLeft(), QPointF(570, -615));
    QCOMPARE(fresh->twipsGeometry(QStringLiteral("fraDesign")).width(), 5775.0);

    tick(fresh);
    QCOMPARE(fresh->twipsGeometry(QStringLiteral("lbl1")).topLeft(), QPointF(615, 245));
    QCOMPARE(fresh->twipsGeometry(QStringLiteral("fraDesign")).width(), 5780.0);
    // Deletes the old box alone: the fresh one has not been closed and goes in cleanup().
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!old);
}

// The box is a widget, so the variant with a GUI application is used, not the guiless one. The moc
// include must follow because the Q_OBJECT class is defined in a .cpp.
ERUDAN_TEST_MAIN(AboutTest)
#include "tst_about.moc"
