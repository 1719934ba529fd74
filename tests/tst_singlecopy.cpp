// One running copy at a time: the lock itself in this process, then real copies of the program.
#include "platform/Platform.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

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

#ifdef Q_OS_UNIX
// Two user ids with no other use here: the one who plants, and the one whose copy must start.
constexpr uid_t Planter = 64990;
constexpr uid_t Victim = 64991;

void chmodPath(const QString &path, mode_t mode)
{
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

void chownPath(const QString &path, uid_t user)
{
    QCOMPARE(::lchown(QFile::encodeName(path).constData(), user, user), 0);
}

// Why the program cannot be run here as both users from the temporary folder tmp, or null when
// it can: changing users takes root and setpriv, and each user must reach the program and tmp
// (a build folder in a home open to nobody else would not be).
const char *whyNotTwoUsers(const QString &tmp)
{
    if (::geteuid() != 0)
        return "running as two users takes root (setpriv --reuid)";
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return "setpriv is not installed";
    for (uid_t user : { Planter, Victim }) {
        const QString id = QString::number(user);
        QProcess probe;
        probe.start(QStringLiteral("setpriv"),
            { QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
                QStringLiteral("--clear-groups"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                QStringLiteral("test -x \"$0\" || exit 3; test -w \"$1\" || exit 4"), program,
                tmp });
        if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit)
            return "setpriv did not run here";
        if (probe.exitCode() == 3)
            return "another user cannot run the program from this build folder";
        if (probe.exitCode() == 4)
            return "another user cannot write to the temporary folder";
        if (probe.exitCode() != 0)
            return "setpriv cannot change to another user here";
    }
    return nullptr;
}

// A lock record as Qt writes it: PID, program name, host.
QByteArray lockRecord(qint64 pid)
{
    return QByteArray::number(pid) + "\nerudan\n" + QSysInfo::machineHostName().toUtf8() + "\n";
}
#endif

// The record QLockFile writes for a lock this process holds.
QByteArray ownLockRecord()
{
    QTemporaryDir dir;
    QLockFile lock(dir.filePath(QStringLiteral("own.lock")));
    if (!lock.tryLock(0))
        return QByteArray();
    return Fixtures::readAll(dir.filePath(QStringLiteral("own.lock")));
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
    void lockFolder_data();
    void lockFolder();
    void plantedByAnotherUser_data();
    void plantedByAnotherUser();
    void twoUsersInTheFallbackBothStart();

private:
    QProcess *start();
#ifdef Q_OS_UNIX
    QProcess *startAs(uid_t user, const QString &tmp);
#endif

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
    qunsetenv("TMPDIR");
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
    // Left by a copy that ended uncleanly, whose pid the system has given to this process (as
    // Wine does to the first process of a session): the process that looks alive is this one.
    QTest::newRow("naming this process") << ownLockRecord() << 0 << true;
#ifdef Q_OS_UNIX
    // Read-only, as a copy run under another umask or a restored backup may leave it.
    QTest::newRow("read-only, empty, old") << QByteArray("") << 60 << true;
    QTest::newRow("read-only, naming PID 1") << lockRecord(1) << 0 << true;
    // Nothing but a file is taken for a lock, nor followed or removed: no check then.
    QTest::newRow("a folder in its place") << QByteArray() << 0 << true;
    QTest::newRow("a link in its place") << QByteArray() << 0 << true;
#endif
}

void SingleCopyTest::lockStates()
{
    QFETCH(QByteArray, content);
    QFETCH(int, ageSeconds);
    QFETCH(bool, acquired);
    if (!content.isNull())
        writeLockFile(m_lockPath, content, ageSeconds);
#ifdef Q_OS_UNIX
    const QByteArray tag = QTest::currentDataTag();
    if (tag.startsWith("read-only"))
        chmodPath(m_lockPath, 0444);
    const QString target = m_runtime->filePath(QStringLiteral("kept.txt"));
    if (tag.startsWith("a folder")) {
        QVERIFY(QDir().mkdir(m_lockPath));
    } else if (tag.startsWith("a link")) {
        writeLockFile(target, lockRecord(1), 3600);
        QVERIFY(QFile::link(target, m_lockPath));
    }
    if (tag.startsWith("a ")) {
        Platform::SingleInstance instance;
        QVERIFY(instance.acquire());
        QVERIFY(!instance.checked());
        QVERIFY(Platform::SingleInstance().acquire());
        instance.release();
        QCOMPARE(QFileInfo(m_lockPath).isDir(), tag.startsWith("a folder"));
        QCOMPARE(QFileInfo(m_lockPath).isSymLink(), tag.startsWith("a link"));
        if (tag.startsWith("a link"))
            QCOMPARE(Fixtures::readAll(target), lockRecord(1));
        return;
    }
#endif

    Platform::SingleInstance instance;
    QCOMPARE(instance.lockPath(), m_lockPath);
    QCOMPARE(instance.acquire(), acquired);
    QCOMPARE(instance.checked(), acquired);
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

#ifdef Q_OS_UNIX
QProcess *SingleCopyTest::startAs(uid_t user, const QString &tmp)
{
    const QString home = tmp + QStringLiteral("/home-") + QString::number(user);
    QDir().mkpath(home);
    chownPath(home, user);
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("TMPDIR"), tmp);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.qpa.*=false"));
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedOutputChannel); // what it says is read
    const QString id = QString::number(user);
    process->start(QStringLiteral("setpriv"),
        { QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
            QStringLiteral("--clear-groups"), program });
    m_started.push_back(std::move(process));
    return m_started.back().get();
}
#endif

// Where the lock goes: the runtime folder when it is private, else the user's own folder in the
// temporary folder, else nowhere (and the program starts without the check).
void SingleCopyTest::lockFolder_data()
{
    QTest::addColumn<QString>("runtime"); // what $XDG_RUNTIME_DIR names
    QTest::addColumn<QString>("own"); // what already stands at <tmp>/erudan-<uid>
    QTest::addColumn<QString>("expected"); // "runtime", "own" or "none"
    QTest::newRow("private runtime folder") << "private"
                                            << "missing"
                                            << "runtime";
    QTest::newRow("no runtime folder") << "unset"
                                       << "missing"
                                       << "own";
    QTest::newRow("runtime folder open to all") << "0755"
                                                << "missing"
                                                << "own";
    QTest::newRow("runtime folder of another user") << "other"
                                                    << "missing"
                                                    << "own";
    QTest::newRow("runtime folder a link") << "link"
                                           << "missing"
                                           << "own";
    QTest::newRow("own folder made before") << "unset"
                                            << "private"
                                            << "own";
    QTest::newRow("own folder open to all") << "unset"
                                            << "0755"
                                            << "none";
    QTest::newRow("own folder of another user") << "unset"
                                                << "other"
                                                << "none";
    QTest::newRow("own folder a link") << "unset"
                                       << "link"
                                       << "none";
    QTest::newRow("own folder a file") << "unset"
                                       << "file"
                                       << "none";
}

void SingleCopyTest::lockFolder()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, runtime);
    QFETCH(QString, own);
    QFETCH(QString, expected);
    const bool root = ::geteuid() == 0;
    if ((runtime == QLatin1String("other") || own == QLatin1String("other")) && !root)
        QSKIP("giving a folder to another user needs root");
    QTemporaryDir tmp;
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    const QString ownPath = tmp.filePath(QStringLiteral("erudan-%1").arg(::geteuid()));
    const QString target = tmp.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkdir(target));
    chmodPath(target, 0700);
    // Makes what the row names at path.
    auto make = [&](const QString &path, const QString &what) {
        if (what == QLatin1String("missing") || what == QLatin1String("unset"))
            return;
        if (what == QLatin1String("link")) {
            QVERIFY(QFile::link(target, path));
            return;
        }
        if (what == QLatin1String("file")) {
            writeLockFile(path, "x", 0);
            return;
        }
        QVERIFY(QDir().mkpath(path));
        chmodPath(path, what == QLatin1String("0755") ? 0755 : 0700);
        if (what == QLatin1String("other"))
            chownPath(path, Planter);
    };
    const QString runtimePath = tmp.filePath(QStringLiteral("runtime"));
    if (runtime == QLatin1String("unset"))
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimePath));
    make(runtimePath, runtime);
    make(ownPath, own);

    Platform::SingleInstance instance;
    const QString lock = instance.lockPath();
    if (expected == QLatin1String("runtime"))
        QCOMPARE(lock, runtimePath + QStringLiteral("/erudan.lock"));
    else if (expected == QLatin1String("own"))
        QCOMPARE(lock, ownPath + QStringLiteral("/erudan.lock"));
    else
        QVERIFY(lock.isEmpty());
    QVERIFY(instance.acquire());
    QCOMPARE(instance.checked(), !lock.isEmpty());
    if (expected == QLatin1String("own")) {
        struct stat info = {};
        QCOMPARE(::lstat(QFile::encodeName(ownPath).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
        QCOMPARE(info.st_uid, ::geteuid());
    }
    if (!lock.isEmpty()) {
        QCOMPARE(lockOwner(lock), QCoreApplication::applicationPid());
        QVERIFY(!Platform::SingleInstance().acquire());
    }
    instance.release();
    QVERIFY(QDir(target).isEmpty()); // nothing was put through a link
    QVERIFY(QFile::exists(ownPath) || own == QLatin1String("missing") || expected != "own");
#else
    QSKIP("the private folder is the Unix way of the lock");
#endif
}

// What another user may put in the temporary folder shared by all before the victim's first
// start, with $XDG_RUNTIME_DIR unset: none of it may keep the victim's copy from starting, and
// a file of the victim's that a planted link points to stays as it was.
void SingleCopyTest::plantedByAnotherUser_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("privatePlace"); // the victim still gets a folder of its own
    QTest::newRow("empty lock file") << "empty" << true;
    QTest::newRow("lock naming a live PID") << "pid" << true;
    QTest::newRow("links to a victim file and folder") << "link" << false;
    QTest::newRow("runtime folders taken first") << "runtime" << true;
    QTest::newRow("the victim's own folder taken first") << "taken" << false;
}

void SingleCopyTest::plantedByAnotherUser()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, form);
    QFETCH(bool, privatePlace);
    QVERIFY2(QFile::exists(program), qPrintable(program));
    QTemporaryDir dir;
    const QString tmp = dir.path();
    chmodPath(tmp, 01777); // like /tmp
    if (const char *why = whyNotTwoUsers(tmp))
        QSKIP(why);
    const QString victimId = QString::number(Victim);

    // The victim's own file, which a planted link names.
    const QString victimHome = tmp + QStringLiteral("/files-") + victimId;
    QVERIFY(QDir().mkpath(victimHome));
    chownPath(victimHome, Victim);
    chmodPath(victimHome, 0700);
    const QString victimFile = victimHome + QStringLiteral("/notes.txt");
    writeLockFile(victimFile, "the victim's own notes\n", 3600);
    chownPath(victimFile, Victim);
    const QDateTime victimFileTime = QFileInfo(victimFile).lastModified();

    // Planted as the other user: Qt's fallback runtime folders (the name for a user without a
    // name too), which sent the lock to the shared folder; there, the lock the program then
    // used; and the victim's own folder name.
    const QString shared = tmp + QStringLiteral("/erudan.lock");
    const QString ownFolder = tmp + QStringLiteral("/erudan-") + victimId;
    QStringList planted;
    const QStringList runtimeNames { QStringLiteral("/runtime-") + victimId,
        QStringLiteral("/runtime-") };
    for (const QString &name : runtimeNames) {
        QVERIFY(QDir().mkpath(tmp + name));
        chmodPath(tmp + name, 0700);
        planted << tmp + name;
    }
    if (form == QLatin1String("empty") || form == QLatin1String("pid")) {
        writeLockFile(shared, form == QLatin1String("pid") ? lockRecord(1) : QByteArray(), 0);
        planted << shared;
    } else if (form == QLatin1String("link")) {
        QVERIFY(QFile::link(victimFile, shared));
        QVERIFY(QFile::link(victimHome, ownFolder));
        planted << shared << ownFolder;
    } else if (form == QLatin1String("taken")) {
        QVERIFY(QDir().mkpath(ownFolder));
        chmodPath(ownFolder, 0700);
        planted << ownFolder;
    }
    for (const QString &path : planted)
        chownPath(path, Planter);

    QProcess *victim = startAs(Victim, tmp);
    QVERIFY(victim->waitForStarted());
    if (privatePlace) {
        QTRY_COMPARE_WITH_TIMEOUT(
            lockOwner(ownFolder + QStringLiteral("/erudan.lock")), victim->processId(), 20000);
    } else {
        // No place of its own: the copy says so, goes on without the check and runs on.
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT(
            (said += victim->readAllStandardError()).contains("running without the check"), 20000);
    }
    QCOMPARE(victim->state(), QProcess::Running);
    QCOMPARE(Fixtures::readAll(victimFile), QByteArray("the victim's own notes\n"));
    QCOMPARE(QFileInfo(victimFile).lastModified(), victimFileTime);
    QCOMPARE(QDir(victimHome).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("notes.txt") });
    for (const QString &path : planted) {
        struct stat info = {};
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(info.st_uid, Planter); // nothing planted was taken over or replaced
    }
#else
    QSKIP("users and setpriv are a Unix matter");
#endif
}

// Two users without $XDG_RUNTIME_DIR used to share one lock in the temporary folder, so the
// second never started. Each now has a lock of its own, and each still keeps a second copy out.
void SingleCopyTest::twoUsersInTheFallbackBothStart()
{
#ifdef Q_OS_UNIX
    QVERIFY2(QFile::exists(program), qPrintable(program));
    QTemporaryDir dir;
    const QString tmp = dir.path();
    chmodPath(tmp, 01777);
    if (const char *why = whyNotTwoUsers(tmp))
        QSKIP(why);
    for (uid_t user : { Planter, Victim }) {
        QProcess *copy = startAs(user, tmp);
        QVERIFY(copy->waitForStarted());
        const QString lock = tmp + QStringLiteral("/erudan-%1/erudan.lock").arg(user);
        QTRY_COMPARE_WITH_TIMEOUT(lockOwner(lock), copy->processId(), 20000);
        QProcess *second = startAs(user, tmp);
        QVERIFY(second->waitForFinished(20000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(copy->state(), QProcess::Running);
    }
    for (const std::unique_ptr<QProcess> &p : m_started) {
        if (p->exitCode() == 0 && p->state() == QProcess::NotRunning)
            continue; // the second copies
        QCOMPARE(p->state(), QProcess::Running);
    }
#else
    QSKIP("users and setpriv are a Unix matter");
#endif
}

ERUDAN_TEST_GUILESS_MAIN(SingleCopyTest)
#include "tst_singlecopy.moc"
