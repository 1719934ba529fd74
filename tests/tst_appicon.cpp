// The window icon is compiled into the program: it must survive linking the static library.
#include "support/TestMain.h"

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
};

ERUDAN_TEST_MAIN(tst_AppIcon)
#include "tst_appicon.moc"
