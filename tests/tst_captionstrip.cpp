// The title shown inside a dialog where no window manager draws a title bar: a strip along the
// top that keeps to the window's title and width, with the dialog's own contents below it; and
// the frame's title in the free part of its menu bar.
#include "support/TestMain.h"
#include "widgets/CaptionStrip.h"
#include "widgets/MenuBarCaption.h"
#include "widgets/WindowTitle.h"

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

class CaptionStripTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stripAboveTheContents_data();
    void stripAboveTheContents();
    void menuBarCaptionInTheFreePart();
};

void CaptionStripTest::stripAboveTheContents_data()
{
    QTest::addColumn<bool>("shown"); // no window manager draws a title bar
    QTest::newRow("without a window manager") << true;
    QTest::newRow("with a window manager") << false;
}

void CaptionStripTest::stripAboveTheContents()
{
    QFETCH(bool, shown);
    QDialog dialog;
    dialog.setWindowTitle(WindowTitle::literal(QStringLiteral("Кто проходит тест [*]")));
    auto *layout = new QVBoxLayout(&dialog);
    auto *text = new QLabel(QStringLiteral("Фамилия и имя:"), &dialog);
    layout->addWidget(text);
    const CaptionStrip *strip = CaptionStrip::addTo(&dialog, shown);
    QCOMPARE(strip != nullptr, shown);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (!shown) {
        QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("lblCaption")) == nullptr);
        return;
    }
    if (!strip)
        QFAIL("no caption strip where one is due");
    QCOMPARE(strip->text(), QStringLiteral("Кто проходит тест [*]"));
    QCOMPARE(strip->pos(), QPoint(0, 0));
    QCOMPARE(strip->width(), dialog.width());
    QVERIFY(strip->isVisible());
    QVERIFY(text->y() > strip->geometry().bottom());

    dialog.resize(dialog.width() + 80, dialog.height());
    dialog.setWindowTitle(QStringLiteral("Другое"));
    QCOMPARE(strip->width(), dialog.width());
    QCOMPARE(strip->text(), QStringLiteral("Другое"));
}

// A frame's title in its menu bar, between the last menu and the buttons of a maximised child in
// the bar's corner, without moving or resizing anything.
void CaptionStripTest::menuBarCaptionInTheFreePart()
{
    struct Frame
    {
        QMainWindow window;
        QAction *help = nullptr;
        Frame()
        {
            window.setWindowTitle(QStringLiteral("Эрудан - [Вслух]"));
            window.setCentralWidget(new QWidget(&window));
            window.menuBar()->setNativeMenuBar(false);
            window.menuBar()->addMenu(QStringLiteral("&Файл"));
            help = window.menuBar()->addMenu(QStringLiteral("&Справка"))->menuAction();
            window.resize(640, 480);
        }
    };
    Frame plain;
    Frame frame;
    QMenuBar *bar = frame.window.menuBar();
    QVERIFY(MenuBarCaption::addTo(plain.window.menuBar(), &plain.window, false) == nullptr);
    const MenuBarCaption *caption = MenuBarCaption::addTo(bar, &frame.window, true);
    QVERIFY(caption);
    plain.window.show();
    frame.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame.window));
    QTRY_VERIFY(caption->isVisible());
    QCOMPARE(caption->text(), QStringLiteral("Эрудан - [Вслух]"));
    QVERIFY(caption->x() > bar->actionGeometry(frame.help).right());
    QCOMPARE(caption->height(), bar->height());
    QCOMPARE(frame.window.centralWidget()->geometry(), plain.window.centralWidget()->geometry());

    auto *buttons = new QPushButton(QStringLiteral("X"));
    bar->setCornerWidget(buttons, Qt::TopRightCorner);
    buttons->show();
    frame.window.setWindowTitle(QStringLiteral("Эрудан"));
    QTRY_COMPARE(caption->text(), QStringLiteral("Эрудан"));
    QTRY_VERIFY(caption->geometry().right() < buttons->x());

    // Too narrow a bar for the title: the bar keeps its menus, and no half title stands there.
    frame.window.resize(bar->actionGeometry(frame.help).right() + 40, 480);
    QTRY_VERIFY(!caption->isVisible());
}

ERUDAN_TEST_MAIN(CaptionStripTest)
#include "tst_captionstrip.moc"
