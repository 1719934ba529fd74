// The title shown inside a dialog where no window manager draws a title bar: a strip along the
// top that keeps to the window's title and width, with the dialog's own contents below it.
#include "support/TestMain.h"
#include "widgets/CaptionStrip.h"
#include "widgets/WindowTitle.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

class CaptionStripTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stripAboveTheContents_data();
    void stripAboveTheContents();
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

ERUDAN_TEST_MAIN(CaptionStripTest)
#include "tst_captionstrip.moc"
