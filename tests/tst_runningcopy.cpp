// A second start asks the running copy to come forward through a local socket beside the lock.
#include "platform/RunningCopy.h"
#include "support/TestMain.h"

#include <QEventLoop>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <functional>

namespace {

// The second copy is another process; here its part runs in a thread of its own, while the
// running copy's event loop answers (on Windows a pipe is written only once the server takes it).
bool asSecondCopy(const std::function<bool()> &part)
{
    bool result = false;
    QScopedPointer<QThread> thread(QThread::create([&result, &part] { result = part(); }));
    QEventLoop loop;
    QObject::connect(thread.data(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    thread->wait();
    return result;
}

bool askAsSecondCopy(const QString &name)
{
    return asSecondCopy([&name] { return RunningCopy::askToComeForward(name); });
}

} // namespace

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
    QVERIFY(askAsSecondCopy(nameIn(dir)));
    QTRY_COMPARE(asked.size(), 1);
    QVERIFY(askAsSecondCopy(nameIn(dir))); // and every later start again
    QTRY_COMPARE(asked.size(), 2);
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
    QVERIFY(askAsSecondCopy(nameIn(dir)));
    QTRY_COMPARE(asked.size(), 1);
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
    const QString name = nameIn(dir);
    // The server answers by hanging up (or, with nothing sent, is hung up on).
    QVERIFY(asSecondCopy([&name, &message] {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (!socket.waitForConnected(5000))
            return false;
        if (message.isEmpty()) {
            socket.disconnectFromServer();
            return true;
        }
        socket.write(message);
        return socket.waitForBytesWritten(5000)
            && (socket.state() == QLocalSocket::UnconnectedState
                || socket.waitForDisconnected(5000));
    }));
    QCoreApplication::processEvents();
    QCOMPARE(asked.size(), 0);
}

ERUDAN_TEST_MAIN(RunningCopyTest)
#include "tst_runningcopy.moc"
