// The window icon is compiled into the program: it must survive linking the static library.
#include "support/TestMain.h"
#include "widgets/AppIcon.h"

#include <QIcon>
#include <QImage>
#include <QTest>

class tst_AppIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void iconResourceIsLinkedIn()
    {
        const QImage image(QStringLiteral(":/icons/erudan.png"));
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(256, 256));
        QVERIFY(image.hasAlphaChannel());
    }

    void iconServesSmallSizes()
    {
        const QIcon icon(QStringLiteral(":/icons/erudan.png"));
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.pixmap(QSize(32, 32)).size(), QSize(32, 32));
    }

    // Every size of the window's icon is decoded as the icon is made, at every start: it holds
    // the small sizes a window shows, each a picture of its own, and not the 256 px one.
    void windowIconHoldsTheSmallSizes()
    {
        const QIcon icon = appIcon();
        const QList<QSize> sizes { { 16, 16 }, { 32, 32 }, { 48, 48 }, { 64, 64 } };
        QCOMPARE(icon.availableSizes(), sizes);
        for (const QSize &size : sizes) {
            const QImage image = icon.pixmap(size).toImage();
            QCOMPARE(image.size(), size);
            QVERIFY(image.hasAlphaChannel());
        }
    }
};

ERUDAN_TEST_MAIN(tst_AppIcon)
#include "tst_appicon.moc"
