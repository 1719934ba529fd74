// One running copy at a time: the lock itself in this process, then real copies of the program.
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

#ifdef Q_OS_WIN
const QString program = QStringLiteral(ERUDAN_BINARY_DIR "/erudan.exe");
// The variable that names the folder of the lock, pointed at a folder of each test's own.
const char *const LockFolderVariable = "TMP";
#else
const QString program = QStringLiteral(ERUDAN_BINARY_DIR "/erudan");
const char *const LockFolderVariable = "XDG_RUNTIME_DIR";
#endif

QString lockFolderValue(const QTemporaryDir &dir)
{
    return QDir::toNativeSeparators(dir.path());
}

// The PID recorded in the lock file, or 0.
qint64 lockOwner(const QString &path)
{
    QLockFile lock(path);
    qint64 pid = 0;
    QString host;
    QString app;
    return lock.getLockInfo(&pid, &host, &app) ? pid : 0;
}

void writeLockFile(const QString &path, const QByteArray &bytes, int ageSeconds)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
    QVERIFY(f.flush()); // a later flush would make the file new again
    QVERIFY(f.setFileTime(
        QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
}

} // namespace

class SingleCopyTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void lockStates_data();
    void lockStates();
    void secondCopyEndsAtOnce();
    void crashedCopyLeavesNoBlock();

private:
    QProcess *start();

    std::unique_ptr<QTemporaryDir> m_runtime;
    QString m_lockPath;
    QByteArray m_savedLockFolder;
    std::vector<std::unique_ptr<QProcess>> m_started;
};

void SingleCopyTest::init()
{
    // Restored in cleanup(): on Windows it is also where the next temporary folder is made.
    m_savedLockFolder = qgetenv(LockFolderVariable);
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid());
    qputenv(LockFolderVariable, QFile::encodeName(lockFolderValue(*m_runtime)));
    m_lockPath = m_runtime->filePath(QStringLiteral("erudan.lock"));
}

void SingleCopyTest::cleanup()
{
    for (const std::unique_ptr<QProcess> &p : m_started) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    m_started.clear();
    m_runtime.reset();
    qputenv(LockFolderVariable, m_savedLockFolder);
}

QProcess *SingleCopyTest::start()
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QString::fromLatin1(LockFolderVariable), lockFolderValue(*m_runtime));
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, {});
    m_started.push_back(std::move(process));
    return m_started.back().get();
}

void SingleCopyTest::lockStates_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no lock file
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("acquired");
    QTest::newRow("no lock file") << QByteArray() << 0 << true;
    // Left by a copy that died while it created its lock: once old, it blocks nobody.
    QTest::newRow("empty, old") << QByteArray("") << 60 << true;
    QTest::newRow("garbage, old") << QByteArray("not a lock\n") << 3600 << true;
    // As a copy that is starting right now may leave it for a moment.
    QTest::newRow("empty, new") << QByteArray("") << 0 << false;
}

void SingleCopyTest::lockStates()
{
    QFETCH(QByteArray, content);
    QFETCH(int, ageSeconds);
    QFETCH(bool, acquired);
    if (!content.isNull())
        writeLockFile(m_lockPath, content, ageSeconds);

    Platform::SingleInstance instance;
    QCOMPARE(instance.lockPath(), m_lockPath);
    QCOMPARE(instance.acquire(), acquired);
    if (acquired) {
        QCOMPARE(lockOwner(m_lockPath), QCoreApplication::applicationPid());
        // Held now: another claim in the same session is refused.
        Platform::SingleInstance second;
        QVERIFY(!second.acquire());
        // Given up before ending at once, the lock leaves no file behind.
        instance.release();
        QVERIFY(!QFile::exists(m_lockPath));
        QVERIFY(second.acquire());
    }
}

void SingleCopyTest::secondCopyEndsAtOnce()
{
    QVERIFY2(QFile::exists(program), qPrintable(program));
    QProcess *first = start();
    QVERIFY(first->waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(lockOwner(m_lockPath), first->processId(), 20000);

    QProcess *second = start();
    QVERIFY(second->waitForFinished(20000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);

    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(lockOwner(m_lockPath), first->processId());
}

void SingleCopyTest::crashedCopyLeavesNoBlock()
{
    QVERIFY2(QFile::exists(program), qPrintable(program));
    QProcess *crashed = start();
    QVERIFY(crashed->waitForStarted());
    const qint64 deadPid = crashed->processId();
    QTRY_COMPARE_WITH_TIMEOUT(lockOwner(m_lockPath), deadPid, 20000);
    crashed->kill(); // no chance to remove its lock
    QVERIFY(crashed->waitForFinished(5000));
    QVERIFY(QFile::exists(m_lockPath));
    QCOMPARE(lockOwner(m_lockPath), deadPid);

    QProcess *next = start();
    QVERIFY(next->waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(lockOwner(m_lockPath), next->processId(), 20000);
    QCOMPARE(next->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(SingleCopyTest)
#include "tst_singlecopy.moc"
