// The classroom's shared folders with the rights an administrator gives them, tried by real
// users the test makes (so only as root): two students and a teacher of the teachers' group.
// A student reads the catalogue and its tests and cannot save the list, writes their own
// journal file and cannot change, replace or delete a classmate's; a teacher writes the
// catalogue and is told that deleting a record of a student's file is not allowed.
#include "catalogue/CatalogueModel.h"
#include "catalogue/ListStore.h"
#include "core/RunState.h"
#include "journal/JournalFile.h"
#include "journal/LiveStatus.h"
#include "platform/FolderRights.h"
#include "runner/TestFile.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <functional>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

#ifndef Q_OS_WIN
const QString teachers = QStringLiteral("erudan-t%1").arg(::getpid());
const QString student1 = QStringLiteral("erudan-s1-%1").arg(::getpid());
const QString student2 = QStringLiteral("erudan-s2-%1").arg(::getpid());
const QString teacher = QStringLiteral("erudan-u%1").arg(::getpid());

bool runTool(const QString &tool, const QStringList &arguments)
{
    return QProcess::execute(tool, arguments) == 0;
}

// What a step did as its user: its status and its message.
struct AsUser
{
    int status = -1;
    QString message;
};

// Runs step in a child process that has become user (its groups too); step returns its status
// and may set a message.
AsUser asUser(const QString &user, const std::function<int(QString &)> &step)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    const QByteArray name = user.toLocal8Bit();
    const struct passwd *account = ::getpwnam(name.constData());
    if (account == nullptr)
        return {};
    const uid_t uid = account->pw_uid;
    const gid_t gid = account->pw_gid;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (::initgroups(name.constData(), gid) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(120);
        QString message;
        const int status = step(message);
        const QByteArray bytes = message.toUtf8();
        if (::write(pipeEnds[1], bytes.constData(), size_t(bytes.size())) < 0)
            ::_exit(121);
        ::_exit(status);
    }
    ::close(pipeEnds[1]);
    AsUser result;
    QByteArray bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    result.message = QString::fromUtf8(bytes);
    return result;
}

JournalRecord record(const QString &login)
{
    JournalRecord r;
    const QTimeZone moscow(3 * 3600);
    r.started = QDateTime(QDate(2026, 9, 1), QTime(8, 30, 5), moscow);
    r.ended = QDateTime(QDate(2026, 9, 1), QTime(8, 41, 0), moscow);
    r.computer = QStringLiteral("kab12-pc3");
    r.login = login;
    r.student = QStringLiteral("Иванов Пётр");
    r.className = QStringLiteral("5А");
    r.testTitle = QStringLiteral("Биология");
    r.testFile = QStringLiteral("/srv/testy/biology.tst");
    r.asked = 2;
    r.right = 1;
    r.grade = 3;
    r.wrongQuestions = { 2 };
    r.ending = RunEnding::Finished;
    r.answers = { { 1, 1, 5 }, { 2, 0, 7 } };
    return r;
}
#endif

} // namespace

class FolderRightsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void unknownGroupIsRefused();
    void commandLine_data();
    void commandLine();
    void studentReadsTheCatalogueOnly();
    void teacherWritesTheCatalogue();
    void studentWritesOwnJournalFileOnly();
    void deletingAnothersRecordIsNotAllowed();
    void liveStatusIsNoStudentsToTake();

private:
    std::unique_ptr<QTemporaryDir> m_base;
    QString m_catalogue, m_journal, m_list, m_test, m_secret;
    bool m_made = false;
};

void FolderRightsTest::initTestCase()
{
#ifdef Q_OS_WIN
    QSKIP("the Windows folders get their rights from the installer");
#else
    if (::geteuid() != 0)
        QSKIP("making the users and the group of a classroom needs root");
    QVERIFY(runTool(QStringLiteral("groupadd"), { teachers }));
    m_made = true;
    for (const QString &user : { student1, student2 })
        QVERIFY(runTool(
            QStringLiteral("useradd"), { QStringLiteral("-M"), QStringLiteral("-N"), user }));
    QVERIFY(runTool(QStringLiteral("useradd"),
        { QStringLiteral("-M"), QStringLiteral("-N"), QStringLiteral("-G"), teachers, teacher }));
#endif
}

void FolderRightsTest::cleanupTestCase()
{
#ifndef Q_OS_WIN
    if (!m_made)
        return;
    m_base.reset();
    for (const QString &user : { student1, student2, teacher })
        runTool(QStringLiteral("userdel"), { user });
    runTool(QStringLiteral("groupdel"), { teachers });
#endif
}

void FolderRightsTest::init()
{
#ifndef Q_OS_WIN
    // Folders made as an administrator makes them, then given their rights.
    m_base = std::make_unique<QTemporaryDir>();
    QVERIFY(m_base->isValid());
    QVERIFY(QFile::setPermissions(m_base->path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther));
    m_catalogue = m_base->filePath(QStringLiteral("catalogue"));
    m_journal = m_base->filePath(QStringLiteral("journal"));
    QVERIFY(QDir().mkpath(m_catalogue) && QDir().mkpath(m_journal));
    Fixtures::Test test;
    test.questions = { Fixtures::Question(), Fixtures::Question() };
    m_test = m_catalogue + QStringLiteral("/biology.tst");
    m_list = m_catalogue + QStringLiteral("/erudan.lst");
    for (const auto &[path, bytes] : { std::pair { m_test, Fixtures::testFile(test) },
             std::pair { m_list,
                 Fixtures::listFile({ QStringLiteral("Биология") },
                     { { QStringLiteral("Растения"), m_test, 1 } }) } }) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    // What a student who wrote the folder before might have left there: a link and a second
    // name of a file that is not the catalogue's, and a named pipe.
    m_secret = m_base->filePath(QStringLiteral("secret"));
    QVERIFY(QFile(m_secret).open(QIODevice::WriteOnly));
    QVERIFY(QFile::setPermissions(m_secret, QFile::ReadOwner | QFile::WriteOwner));
    const QByteArray secret = QFile::encodeName(m_secret);
    QCOMPARE(::symlink(secret.constData(),
                 QFile::encodeName(m_catalogue + QStringLiteral("/link.tst")).constData()),
        0);
    QCOMPARE(::link(secret.constData(),
                 QFile::encodeName(m_catalogue + QStringLiteral("/hard.tst")).constData()),
        0);
    QCOMPARE(
        ::mkfifo(QFile::encodeName(m_catalogue + QStringLiteral("/pipe.tst")).constData(), 0600),
        0);
    ::umask(022);
    const auto prepared = FolderRights::prepare(teachers, m_catalogue, m_journal);
    QVERIFY2(prepared.done, qPrintable(prepared.message));
    struct stat st
    {
    };
    QCOMPARE(::stat(QFile::encodeName(m_journal).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), FolderRights::JournalMode);
    QCOMPARE(st.st_gid, ::getgrnam(teachers.toLocal8Bit().constData())->gr_gid);
    QCOMPARE(::stat(QFile::encodeName(m_list).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), FolderRights::CatalogueFileMode);
    QCOMPARE(::stat(secret.constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 0600);
    QCOMPARE(st.st_gid, gid_t(0));
#endif
}

void FolderRightsTest::unknownGroupIsRefused()
{
#ifndef Q_OS_WIN
    const auto prepared
        = FolderRights::prepare(QStringLiteral("no-such-group-here"), m_catalogue, m_journal);
    QVERIFY(!prepared.done);
    QVERIFY(prepared.message.contains(QStringLiteral("Нет группы")));
#endif
}

// erudan-journal --prepare-folders: its answer and exit status (2 when the rights could not be
// given, 64 for a command line it cannot follow).
void FolderRightsTest::commandLine_data()
{
#ifndef Q_OS_WIN
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    QTest::newRow("given") << QStringList { teachers, QStringLiteral("CAT"), QStringLiteral("JOU") }
                           << 0 << QStringLiteral("заданы для группы");
    QTest::newRow("no such group") << QStringList { QStringLiteral("no-such-group-here"),
        QStringLiteral("CAT"), QStringLiteral("JOU") }
                                   << 2 << QStringLiteral("Нет группы");
    QTest::newRow("no such folder") << QStringList { teachers, QStringLiteral("CAT/none"),
        QStringLiteral("JOU") } << 2 << QStringLiteral("права не заданы");
    QTest::newRow("folders missing") << QStringList { teachers } << 64 << QStringLiteral("справка");
#endif
}

void FolderRightsTest::commandLine()
{
#ifndef Q_OS_WIN
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, said);
    arguments.replaceInStrings(QStringLiteral("CAT"), m_catalogue);
    arguments.replaceInStrings(QStringLiteral("JOU"), m_journal);
    QProcess tool;
    tool.start(QStringLiteral(ERUDAN_BINARY_DIR "/erudan-journal" ERUDAN_EXE_SUFFIX),
        QStringList { QStringLiteral("--prepare-folders") } + arguments);
    QVERIFY(tool.waitForFinished(60000));
    const QString output
        = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
    QCOMPARE(tool.exitCode(), status);
    QVERIFY2(output.contains(said), qPrintable(output));
#endif
}

void FolderRightsTest::studentReadsTheCatalogueOnly()
{
#ifndef Q_OS_WIN
    const QString list = m_list, testPath = m_test, catalogue = m_catalogue;
    const AsUser tried = asUser(student1, [&](QString &message) {
        CatalogueModel model;
        ListStore store;
        if (store.load(list, model, ListStore::Attempt::First).result
            != ListStore::Loaded::Result::Read)
            return 1;
        TestFile test;
        RunState run;
        if (!test.load(testPath, run))
            return 2;
        const ListStore::Saved saved = store.save(list, model);
        message = saved.report.text;
        if (saved.result == ListStore::Saved::Result::Written)
            return 3;
        // Nor is anything put in the folder beside the list.
        if (QFile(catalogue + QStringLiteral("/new.tst")).open(QIODevice::WriteOnly))
            return 4;
        return 0;
    });
    QVERIFY2(tried.status == 0, qPrintable(QString::number(tried.status) + tried.message));
    QVERIFY2(tried.message.contains(QStringLiteral("только для чтения"))
            || tried.message.contains(QStringLiteral("Невозможно сохранить список тестов")),
        qPrintable(tried.message));
#endif
}

void FolderRightsTest::teacherWritesTheCatalogue()
{
#ifndef Q_OS_WIN
    const QString list = m_list, catalogue = m_catalogue;
    const AsUser tried = asUser(teacher, [&](QString &message) {
        CatalogueModel model;
        ListStore store;
        if (store.load(list, model, ListStore::Attempt::First).result
            != ListStore::Loaded::Result::Read)
            return 1;
        const ListStore::Saved saved = store.save(list, model);
        message = saved.report.text;
        if (saved.result != ListStore::Saved::Result::Written)
            return 2;
        return QFile(catalogue + QStringLiteral("/new.tst")).open(QIODevice::WriteOnly) ? 0 : 3;
    });
    QVERIFY2(tried.status == 0, qPrintable(QString::number(tried.status) + tried.message));
#endif
}

void FolderRightsTest::studentWritesOwnJournalFileOnly()
{
#ifndef Q_OS_WIN
    const QString own = m_journal + QLatin1Char('/')
        + JournalFile::fileName(QStringLiteral("kab12-pc3"), student1);
    const AsUser wrote = asUser(student1, [&](QString &message) {
        for (int i = 0; i < 2; ++i) {
            if (!JournalFile::append(own, record(student1), &message))
                return 1;
        }
        return 0;
    });
    QVERIFY2(wrote.status == 0, qPrintable(wrote.message));
    struct stat st
    {
    };
    QCOMPARE(::stat(QFile::encodeName(own).constData(), &st), 0);
    QCOMPARE(st.st_gid, ::getgrnam(teachers.toLocal8Bit().constData())->gr_gid);
    QCOMPARE(int(st.st_mode & 0777), 0640);
    const QByteArray before = Fixtures::readAll(own);
    QCOMPARE(before.count('\n'), 3); // the header and two records

    const QString journal = m_journal;
    const AsUser attacked = asUser(student2, [&](QString &message) {
        const QByteArray path = QFile::encodeName(own);
        if (::open(path.constData(), O_WRONLY | O_APPEND) >= 0)
            return 1;
        if (::unlink(path.constData()) == 0)
            return 2;
        const QByteArray planted = QFile::encodeName(journal + QStringLiteral("/planted"));
        const int fd = ::open(planted.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return 3;
        ::close(fd);
        if (::rename(planted.constData(), path.constData()) == 0)
            return 4;
        if (JournalFile::append(own, record(student2), &message))
            return 5;
        return 0;
    });
    QVERIFY2(attacked.status == 0, qPrintable(QString::number(attacked.status)));
    QCOMPARE(Fixtures::readAll(own), before);
#endif
}

void FolderRightsTest::deletingAnothersRecordIsNotAllowed()
{
#ifndef Q_OS_WIN
    const QString own = m_journal + QLatin1Char('/')
        + JournalFile::fileName(QStringLiteral("kab12-pc3"), student1);
    QCOMPARE(asUser(student1,
                 [&](QString &message) {
                     return JournalFile::append(own, record(student1), &message) ? 0 : 1;
                 })
                 .status,
        0);
    const QByteArray before = Fixtures::readAll(own);
    const AsUser removed = asUser(teacher, [&](QString &message) {
        return JournalFile::remove(own, { { 2, record(student1) } }, &message) ? 1 : 0;
    });
    QCOMPARE(removed.status, 0);
    QVERIFY2(removed.message.contains(QStringLiteral("нельзя")), qPrintable(removed.message));
    QCOMPARE(Fixtures::readAll(own), before);
    // The owner still can: the next step is a journal only a service writes (see README).
    const AsUser ownRemoval = asUser(student1, [&](QString &message) {
        return JournalFile::remove(own, { { 2, record(student1) } }, &message) ? 0 : 1;
    });
    QVERIFY2(ownRemoval.status == 0, qPrintable(ownRemoval.message));
#endif
}

void FolderRightsTest::liveStatusIsNoStudentsToTake()
{
#ifndef Q_OS_WIN
    const QString journal = m_journal;
    const QString live = LiveStatusFile::folderIn(journal);
    auto writeStatus = [&journal](const QString &computer) {
        return [&journal, computer](QString &message) {
            LiveStatus status;
            status.computer = computer;
            status.written = QDateTime::currentDateTime();
            return LiveStatusFile::write(journal, status, &message) ? 0 : 1;
        };
    };
    // The first program of the lesson, then a classmate's.
    QCOMPARE(asUser(student1, writeStatus(QStringLiteral("pc1"))).status, 0);
    const AsUser second = asUser(student2, writeStatus(QStringLiteral("pc2")));
    QVERIFY2(second.status == 0, qPrintable(second.message));
    const QString classmate
        = QDir(live).filePath(LiveStatusFile::fileName(QStringLiteral("pc2"), QString()));
    const QByteArray before = Fixtures::readAll(classmate);
    const AsUser attacked = asUser(student1, [&](QString &) {
        const QByteArray path = QFile::encodeName(classmate);
        const QByteArray planted = QFile::encodeName(live + QStringLiteral("/planted"));
        const int fd = ::open(planted.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0)
            ::close(fd);
        if (::rename(planted.constData(), path.constData()) == 0)
            return 1;
        if (::unlink(path.constData()) == 0)
            return 2;
        if (::chmod(QFile::encodeName(live).constData(), 0755) == 0)
            return 3;
        return 0;
    });
    QVERIFY2(attacked.status == 0, qPrintable(QString::number(attacked.status)));
    QCOMPARE(Fixtures::readAll(classmate), before);

    // A live folder a student made before the folders were prepared is taken back.
    QVERIFY(QDir(live).removeRecursively());
    QCOMPARE(asUser(student1,
                 [&live](QString &) {
                     return ::mkdir(QFile::encodeName(live).constData(), 0777) == 0 ? 0 : 1;
                 })
                 .status,
        0);
    const auto prepared = FolderRights::prepare(teachers, m_catalogue, m_journal);
    QVERIFY2(prepared.done, qPrintable(prepared.message));
    struct stat st
    {
    };
    QCOMPARE(::lstat(QFile::encodeName(live).constData(), &st), 0);
    QCOMPARE(st.st_uid, ::geteuid());
    QCOMPARE(int(st.st_mode & 07777), FolderRights::JournalMode);
#endif
}

ERUDAN_TEST_GUILESS_MAIN(FolderRightsTest)
#include "tst_folderrights.moc"
