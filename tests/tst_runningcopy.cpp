// A second start asks the running copy to come forward through a local socket beside the lock.
#include "platform/RunningCopy.h"
#include "support/TestMain.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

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
    void idleConnectionIsHungUpOn();
    void waitingConnectionsAreCapped();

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

// A connection that never says anything is hung up on once its time is up, and a second start
// is still heard after it.
void RunningCopyTest::idleConnectionIsHungUpOn()
{
    QTemporaryDir dir;
    RunningCopy running;
    running.setRequestWithin(0); // the next turn of the event loop ends the wait
    QVERIFY(running.listen(nameIn(dir)));
    const QString name = nameIn(dir);
    QVERIFY(asSecondCopy([&name] {
        QLocalSocket idle;
        idle.connectToServer(name);
        return idle.waitForConnected(5000) && idle.waitForDisconnected(5000);
    }));
    QTRY_COMPARE(running.waiting(), 0);
    running.setRequestWithin(RunningCopy::RequestWithinMs);
    QSignalSpy asked(&running, &RunningCopy::comeForwardAsked);
    QVERIFY(askAsSecondCopy(name));
    QTRY_COMPARE(asked.size(), 1);
}

namespace {

// The files this process has open; -1 where the system does not list them.
int openFiles()
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    return fds.exists() ? int(fds.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size()) : -1;
}

} // namespace

// Connections held open without a word: only MaxWaiting of them keep a file of the running
// copy; the others are hung up on at once, and once the held ones end a second start is heard.
void RunningCopyTest::waitingConnectionsAreCapped()
{
    QTemporaryDir dir;
    RunningCopy running;
    running.setRequestWithin(3600 * 1000); // only the cap hangs up here
    QVERIFY(running.listen(nameIn(dir)));
    const QString name = nameIn(dir);
    constexpr int Opened = 4 * RunningCopy::MaxWaiting;
    int hungUp = 0;
    int filesTaken = 0;
    QVERIFY(asSecondCopy([&] {
        const int before = openFiles();
        std::vector<std::unique_ptr<QLocalSocket>> idle;
        for (int i = 0; i < Opened; ++i) {
            idle.push_back(std::make_unique<QLocalSocket>());
            idle.back()->connectToServer(name);
            if (!idle.back()->waitForConnected(5000))
                return false;
        }
        const QDeadlineTimer bound(20000);
        while (hungUp < Opened - RunningCopy::MaxWaiting && !bound.hasExpired()) {
            hungUp = 0;
            for (const auto &socket : idle) {
                if (socket->state() == QLocalSocket::UnconnectedState
                    || socket->waitForDisconnected(1))
                    ++hungUp;
            }
        }
        // Beside the files of the test's sockets still connected: those the running copy keeps.
        filesTaken = before < 0 ? 0 : openFiles() - before - (Opened - hungUp);
        return true;
    }));
    QCOMPARE(hungUp, Opened - RunningCopy::MaxWaiting);
    QVERIFY2(filesTaken <= RunningCopy::MaxWaiting, qPrintable(QString::number(filesTaken)));
    QTRY_COMPARE(running.waiting(), 0);
    QSignalSpy asked(&running, &RunningCopy::comeForwardAsked);
    QVERIFY(askAsSecondCopy(name));
    QTRY_COMPARE(asked.size(), 1);
}

ERUDAN_TEST_MAIN(RunningCopyTest)
#include "tst_runningcopy.moc"
