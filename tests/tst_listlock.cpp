// Whose lock the catalogue's lock file is, judged by the lines a copy wrote into it: a lock of
// this machine is judged by its process, any other by the watch of this machine's clock. Lab PCs
// cloned from one image share the host name and often the machine id.
#include "catalogue/ListLock.h"
#include "platform/LockRecord.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QDir>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of a lock as QLockFile writes them here, one of them replaced.
QByteArray ownRecordWith(const QTemporaryDir &dir, int line, const QByteArray &value)
{
    const QString probe = dir.filePath(QStringLiteral("probe.lock"));
    QByteArray own;
    {
        QLockFile lock(probe);
        if (!lock.tryLock())
            return QByteArray();
        own = readAll(probe);
    }
    QList<QByteArray> lines = own.split('\n');
    if (line >= 0)
        lines[line] = value;
    return lines.join('\n');
}

enum Line { Pid = 0, MachineId = 3, BootId = 4 };

} // namespace

class ListLockTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ownRecordIsThisMachine();
    void ownerIsJudgedByMachineAndBoot_data();
    void ownerIsJudgedByMachineAndBoot();
    void cleanup() { ListLock::setClock({}); }
};

// What QLockFile writes here is what the rule takes for this machine: were they to drift apart,
// every lock of this machine would wait for the watch, or none would.
void ListLockTest::ownRecordIsThisMachine()
{
    QTemporaryDir dir;
    const Platform::LockRecord own = Platform::LockRecord::parse(ownRecordWith(dir, -1, {}));
    QVERIFY(own.named);
    QCOMPARE(own.pid, QCoreApplication::applicationPid());
    QCOMPARE(own.host, Platform::lockHostName());
    QVERIFY(own.isThisMachine());
    QVERIFY(!Platform::LockRecord::parse("4242\nerudan\n").isThisMachine());
    QVERIFY(!Platform::LockRecord::parse(QByteArray()).named);
}

void ListLockTest::ownerIsJudgedByMachineAndBoot_data()
{
    QTest::addColumn<int>("line"); // of the record this machine would write, replaced
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("crashed"); // the record names a process gone from this machine
    QTest::addColumn<bool>("atOnce"); // taken over at the first look
    QTest::addColumn<bool>("afterWatch"); // taken over once unchanged for StaleAfterMs

    const QByteArray otherMachine("0123456789abcdef0123456789abcdef");
    const QByteArray otherBoot("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    QTest::newRow("this machine, a crashed copy") << -1 << QByteArray() << true << true << true;
    QTest::newRow("this machine, a running copy") << -1 << QByteArray() << false << false << false;
    QTest::newRow("same host, other machine id, a crashed copy")
        << int(MachineId) << otherMachine << true << false << true;
    QTest::newRow("same host and machine id, other boot id, a crashed copy")
        << int(BootId) << otherBoot << true << false << true;
    QTest::newRow("same host and machine id, other boot id, a running copy")
        << int(BootId) << otherBoot << false << false << true;
    // A record of an older program, which wrote neither: not known for this machine's.
    if (!QSysInfo::machineUniqueId().isEmpty())
        QTest::newRow("no machine or boot id")
            << int(MachineId) << QByteArray("\n") << true << false << true;
}

void ListLockTest::ownerIsJudgedByMachineAndBoot()
{
    QFETCH(int, line);
    QFETCH(QByteArray, value);
    QFETCH(bool, crashed);
    QFETCH(bool, atOnce);
    QFETCH(bool, afterWatch);
    QTemporaryDir dir;
    QByteArray record = ownRecordWith(dir, line, value);
    if (crashed) {
        const qint64 pid = Fixtures::endedProcessId();
        QVERIFY(pid > 0);
        record = QByteArray::number(pid) + record.mid(record.indexOf('\n'));
    }
    const QString list = dir.filePath(QStringLiteral("spisok.dat"));
    {
        QFile lock(ListLock::pathFor(list));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        QCOMPARE(lock.write(record), record.size());
    }
    qint64 movedOn = 0;
    ListLock::setClock([&movedOn] { return movedOn; });

    const ListLock::State first = ListLock(list).acquire(0);
    QCOMPARE(first == ListLock::State::Held, atOnce);
    if (atOnce)
        return;
    QCOMPARE(first, ListLock::State::Busy);
    movedOn = ListLock::StaleAfterMs - 1;
    QCOMPARE(ListLock(list).acquire(0), ListLock::State::Busy);
    movedOn = ListLock::StaleAfterMs;
    const ListLock::State later = ListLock(list).acquire(0);
    QCOMPARE(later, afterWatch ? ListLock::State::Held : ListLock::State::Busy);
    // The record left alone, when not taken over.
    if (!afterWatch)
        QCOMPARE(readAll(ListLock::pathFor(list)), record);
}

ERUDAN_TEST_GUILESS_MAIN(ListLockTest)
#include "tst_listlock.moc"
