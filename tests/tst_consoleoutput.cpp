// The form of a report through a Windows pipe or file: UTF-16 that begins with its byte order
// mark, lines ended by CR LF, whatever line ends the text had.
#include "platform/ConsoleOutput.h"
#include "support/TestMain.h"

#include <QtTest>

class ConsoleOutputTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void windowsText_data();
    void windowsText();
};

void ConsoleOutputTest::windowsText_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty") << QByteArray() << true << QByteArray();
    QTest::newRow("start") << QByteArray("я\n") << true
                           << QByteArray("\xff\xfe\x4f\x04\r\0\n\0", 8);
    QTest::newRow("later") << QByteArray("я\n") << false << QByteArray("\x4f\x04\r\0\n\0", 6);
    QTest::newRow("CR LF kept single")
        << QByteArray("a\r\nb\n") << false << QByteArray("a\0\r\0\n\0b\0\r\0\n\0", 12);
    QTest::newRow("beyond 16 bits")
        << QByteArray("\xf0\x9f\x98\x80") << false << QByteArray("\x3d\xd8\x00\xde", 4);
}

void ConsoleOutputTest::windowsText()
{
    QFETCH(QByteArray, utf8);
    QFETCH(bool, atStart);
    QFETCH(QByteArray, expected);
    QCOMPARE(Platform::windowsText(utf8, atStart), expected);
}

ERUDAN_TEST_GUILESS_MAIN(ConsoleOutputTest)
#include "tst_consoleoutput.moc"
