// A second start asks the running copy to come forward through a local socket beside the lock.
#include "platform/RunningCopy.h"
#include "support/TestMain.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class RunningCopyTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void socketBesideTheLock();
    void secondStartAsksTheRunningCopy();
    void nobodyListening();
    void socketLeftByACrashIsReplaced();
    void otherMessagesAreIgnored_data();
    void otherMessagesAreIgnored();

private:
    QString nameIn(const QTemporaryDir &dir) const
    {
        return RunningCopy::socketName(dir.filePath(QStringLiteral("erudan.lock")));
    }
};

void RunningCopyTest::socketBesideTheLock()
{
#ifdef Q_OS_WIN
    const QString name
        = RunningCopy::socketName(QStringLiteral("C:/Users/u/AppData/Local/Temp/erudan.lock"));
    QVERIFY(name.startsWith(QStringLiteral("erudan-")));
    QCOMPARE(name.size(), 39);
    QVERIFY(name
        != RunningCopy::socketName(QStringLiteral("C:/Users/v/AppData/Local/Temp/erudan.lock")));
#else
    QCOMPARE(RunningCopy::socketName(QStringLiteral("/run/user/1000/erudan.lock")),
        QStringLiteral("/run/user/1000/erudan.socket"));
#endif
    QVERIFY(RunningCopy::socketName(QString()).isEmpty());
    QVERIFY(!RunningCopy().listen(QString()));
    QVERIFY(!RunningCopy::askToComeForward(QString()));
}

void RunningCopyTest::secondStartAsksTheRunningCopy()
{
    QTemporaryDir dir;
    RunningCopy running;
    QVERIFY(running.listen(nameIn(dir)));
    QSignalSpy asked(&running, &RunningCopy::comeForwardAsked);
    QVERIFY(RunningCopy::askToComeForward(nameIn(dir)));
    QVERIFY(asked.wait());
    QVERIFY(RunningCopy::askToComeForward(nameIn(dir))); // and every later start again
    QVERIFY(asked.wait());
    QCOMPARE(asked.size(), 2);
}

void RunningCopyTest::nobodyListening()
{
    QTemporaryDir dir;
    QElapsedTimer took;
    took.start();
    QVERIFY(!RunningCopy::askToComeForward(nameIn(dir)));
    QVERIFY2(took.elapsed() < 1000, "the second copy must end at once"); // no socket: no wait
}

void RunningCopyTest::socketLeftByACrashIsReplaced()
{
    QTemporaryDir dir;
    {
        RunningCopy crashed;
        QVERIFY(crashed.listen(nameIn(dir)));
    }
#ifndef Q_OS_WIN
    // What a killed copy leaves: a socket file nobody listens on.
    QFile left(nameIn(dir));
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.close();
#endif
    RunningCopy running;
    QVERIFY(running.listen(nameIn(dir)));
    QSignalSpy asked(&running, &RunningCopy::comeForwardAsked);
    QVERIFY(RunningCopy::askToComeForward(nameIn(dir)));
    QVERIFY(asked.wait());
}

void RunningCopyTest::otherMessagesAreIgnored_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("another word") << QByteArrayLiteral("erudan: quit\n");
    QTest::newRow("the request and more")
        << QByteArrayLiteral("erudan: come forward\nerudan: come forward\n");
}

void RunningCopyTest::otherMessagesAreIgnored()
{
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    RunningCopy running;
    QVERIFY(running.listen(nameIn(dir)));
    QSignalSpy asked(&running, &RunningCopy::comeForwardAsked);
    QLocalSocket socket;
    socket.connectToServer(nameIn(dir));
    QVERIFY(socket.waitForConnected(1000));
    socket.write(message);
    QVERIFY(socket.waitForBytesWritten(1000) || message.isEmpty());
    // The server answers by hanging up (or, with nothing sent, is hung up on here).
    if (message.isEmpty())
        socket.disconnectFromServer();
    QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
    QCoreApplication::processEvents();
    QCOMPARE(asked.size(), 0);
}

ERUDAN_TEST_MAIN(RunningCopyTest)
#include "tst_runningcopy.moc"
