/*
 * Checks that the Cp1251 conversion reports itself as available on this machine.
 */
#include "core/Cp1251.h"
#include "support/TestMain.h"

#include <QtTest>

class SmokeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void codePageIsAvailable() { QVERIFY(Cp1251::isAvailable()); }
};

ERUDAN_TEST_GUILESS_MAIN(SmokeTest)
#include "tst_smoke.moc"
