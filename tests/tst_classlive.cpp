// The class's live view: each running program writes its computer's status whole, never through
// what a student planted in the folder, and the teacher's «Класс сейчас» shows one row per
// computer, a silent one as «молчит» and a file its login does not own as doubtful.
#include "core/RunState.h"
#include "journal/ClassLive.h"
#include "journal/JournalFolder.h"
#include "journal/LiveStatus.h"
#include "journal/RunRecorder.h"
#include "journal/frmClassLive.h"
#include "platform/TrustedFile.h"
#include "platform/UserNames.h"
#include "support/TestMain.h"

#include <QAction>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QDateTime T0(QDate(2027, 3, 1), QTime(10, 0, 0), Qt::UTC);

QString cell(const frmClassLive &w, int row, int column)
{
    const QTableWidgetItem *item = w.table()->item(row, column);
    return item ? item->text() : QString();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A sink that keeps nothing: the recorder's records are not looked at here.
class NoSink final : public JournalSink
{
public:
    JournalWrite write(const JournalRecord &) override { return {}; }
};

} // namespace

class ClassLiveTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statusReadsBack();
    void writesWholeNeverThroughAPlant_data();
    void writesWholeNeverThroughAPlant();
    void recorderTellsTheStatus();
    void viewShowsTheClass();
    void viewReadsNoPlant();
    void classmatesComputerTakenInAdvance();
    void pollsInAThreadOfItsOwn();
    void windowsOwnerRule_data();
    void windowsOwnerRule();
};

void ClassLiveTest::statusReadsBack()
{
    LiveStatus s;
    s.computer = QStringLiteral("kab12-pc3");
    s.login = QStringLiteral("uchenik");
    s.student = QStringLiteral("Иванов\nПётр");
    s.className = QStringLiteral("5А");
    s.test = QStringLiteral("Биология");
    s.state = LiveStatus::State::Running;
    s.question = 3;
    s.questions = 10;
    s.timeLeft = 17;
    s.leaves = 2;
    s.locked = true;
    s.written = T0;
    LiveStatus back;
    QVERIFY(LiveStatusFile::parse(LiveStatusFile::bytes(s), back));
    s.student = QStringLiteral("Иванов Пётр"); // one line
    QCOMPARE(back, s);
    // What is no status of ours is refused.
    for (const QByteArray &bad : { QByteArray("state=running\n"),
             QByteArray(LiveStatusFile::bytes(s)).replace("question=3", "question=99"),
             QByteArray(LiveStatusFile::bytes(s)).replace("state=running", "state=x"),
             QByteArray(LiveStatusFile::MaxBytes + 1, 'x') })
        QVERIFY(!LiveStatusFile::parse(bad, back));
}

void ClassLiveTest::writesWholeNeverThroughAPlant_data()
{
    QTest::addColumn<QString>("plant");
    QTest::addColumn<bool>("written");
    QTest::newRow("nothing there") << "" << true;
    QTest::newRow("an old status") << "old" << true;
#ifndef Q_OS_WIN
    QTest::newRow("a link by its name") << "link" << true;
    QTest::newRow("a named pipe by its name") << "fifo" << true;
    QTest::newRow("the live folder a link") << "folder link" << false;
#endif
    QTest::newRow("the live folder a file") << "folder file" << false;
}

void ClassLiveTest::writesWholeNeverThroughAPlant()
{
    QFETCH(QString, plant);
    QFETCH(bool, written);
    QTemporaryDir journal;
    QTemporaryDir elsewhere;
    const QString live = LiveStatusFile::folderIn(journal.path());
    const QString path = QDir(live).filePath(
        LiveStatusFile::fileName(QStringLiteral("pc1"), QStringLiteral("uchenik")));
    const QString victim = elsewhere.filePath(QStringLiteral("victim"));
    {
        QFile f(victim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("untouched");
    }
    if (plant == QLatin1String("folder file")) {
        QFile f(live);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (plant == QLatin1String("folder link")) {
        QVERIFY(QFile::link(elsewhere.path(), live));
    } else if (!plant.isEmpty()) {
        QVERIFY(QDir().mkpath(live));
    }
#ifndef Q_OS_WIN
    if (plant == QLatin1String("link"))
        QVERIFY(QFile::link(victim, path));
    if (plant == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
#endif
    if (plant == QLatin1String("old")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("state=idle\n");
    }
    LiveStatusWriter writer(journal.path(), QStringLiteral("pc1"), QStringLiteral("uchenik"));
    writer.setClock([] { return T0; });
    writer.runStarted(QStringLiteral("Орлова"), QStringLiteral("7Б"), QStringLiteral("Тест"), 5);
    writer.beat();
    QCOMPARE(readAll(victim), QByteArray("untouched"));
    QCOMPARE(
        QDir(elsewhere.path()).entryList(QDir::Files | QDir::System), QStringList({ "victim" }));
    if (!written) {
        QVERIFY(!QFileInfo(path).exists());
        return;
    }
    const QFileInfo info(path);
    QVERIFY(info.isFile() && !info.isSymLink());
    LiveStatus back;
    QVERIFY(LiveStatusFile::parse(readAll(path), back));
    QCOMPARE(back, writer.status());
    // Nothing but the status: no file it was written through is left beside it.
    QCOMPARE(QDir(live).entryList(QDir::Files | QDir::Hidden | QDir::System),
        QStringList(
            { LiveStatusFile::fileName(QStringLiteral("pc1"), QStringLiteral("uchenik")) }));
}

void ClassLiveTest::recorderTellsTheStatus()
{
    QTemporaryDir journal;
#ifndef Q_OS_WIN
    // The live folder takes the journal folder's rights: each computer writes there, none
    // replaces another's file.
    QCOMPARE(::chmod(QFile::encodeName(journal.path()).constData(), 03777), 0);
#endif
    RunState state;
    state[RunState::AskCount] = GeneralValue::number(4);
    state[RunState::TimeLimit] = GeneralValue::number(30);
    state[RunState::TimeLeft] = GeneralValue::number(30);
    NoSink sink;
    RunRecorder recorder(state, sink);
    LiveStatusWriter writer(journal.path(), QStringLiteral("pc1"), QStringLiteral("uchenik"));
    recorder.setStatus(&writer);
    recorder.setTest(QStringLiteral("Тест"), QStringLiteral("/t.tst"), QString());
    recorder.setStudent(QStringLiteral("Орлова Ирина"), QStringLiteral("7б"));
    recorder.runStarted();
    recorder.questionShown(3);
    recorder.answerScored(3, 1, true);
    recorder.questionShown(1);
    recorder.timeTicked(29);
    const LiveStatus &s = writer.status();
    QCOMPARE(s.state, LiveStatus::State::Running);
    QCOMPARE(s.student, QStringLiteral("Орлова Ирина"));
    QCOMPARE(s.className, QStringLiteral("7Б"));
    QCOMPARE(s.question, 2);
    QCOMPARE(s.questions, 4);
    QCOMPARE(s.timeLeft, 29);
    writer.setLeaves(1);
    writer.setLocked(true);
    writer.beat();
#ifndef Q_OS_WIN
    struct stat st = {};
    QCOMPARE(
        ::stat(QFile::encodeName(LiveStatusFile::folderIn(journal.path())).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 03777);
#endif
    state[RunState::RightCount] = GeneralValue::number(4);
    recorder.runEnded(RunEnding::Finished);
    QCOMPARE(s.state, LiveStatus::State::Finished);
    QCOMPARE(s.grade, 5);
    QCOMPARE(s.locked, false);
    QCOMPARE(s.leaves, 1);
}

void ClassLiveTest::viewShowsTheClass()
{
    QTemporaryDir journal;
    QDateTime now = T0;
    auto writeStatus = [&](const QString &computer, const QString &login,
                           const std::function<void(LiveStatusWriter &)> &run) {
        LiveStatusWriter w(journal.path(), computer, login);
        w.setClock([&now] { return now; });
        run(w);
        w.beat();
    };
    auto running = [](LiveStatusWriter &w) {
        w.runStarted(QStringLiteral("Орлова Ирина"), QStringLiteral("7Б"),
            QStringLiteral("Природоведение"), 10);
        w.questionShown(4);
        w.setTimeLeft(17);
        w.setLeaves(1);
    };
    const QString me = Platform::loginName();
    writeStatus(QStringLiteral("kab1-pc01"), me, running);
    writeStatus(QStringLiteral("kab1-pc02"), me, [](LiveStatusWriter &w) {
        w.runStarted(QString(), QString(), QStringLiteral("История"), 5);
        w.runEnded(true, 4);
    });
    writeStatus(QStringLiteral("kab1-pc03"), me, running); // falls silent
    // A file by a computer's name that another computer wrote, and one of a login that does not
    // own it.
    writeStatus(QStringLiteral("kab1-pc04"), me, running);
    const QDir liveFolder(LiveStatusFile::folderIn(journal.path()));
    QVERIFY(QFile::rename(
        liveFolder.filePath(LiveStatusFile::fileName(QStringLiteral("kab1-pc04"), me)),
        liveFolder.filePath(LiveStatusFile::fileName(QStringLiteral("kab1-pc05"), me))));
    const QString other = Platform::loginName() == QLatin1String("root") ? QStringLiteral("nobody")
                                                                         : QStringLiteral("root");
    writeStatus(QStringLiteral("kab1-pc06"), other, running);

    QDateTime viewNow = T0.addSecs(1);
    frmClassLive w(journal.path(), [&viewNow] { return viewNow; });
    QCOMPARE(w.table()->rowCount(), 5);
    QCOMPARE(cell(w, 0, frmClassLive::Computer), QStringLiteral("kab1-pc01"));
    QCOMPARE(cell(w, 0, frmClassLive::Student), QStringLiteral("Орлова Ирина, 7Б"));
    QCOMPARE(cell(w, 0, frmClassLive::Test), QStringLiteral("Природоведение"));
    QCOMPARE(cell(w, 0, frmClassLive::Question), QStringLiteral("4 из 10"));
    QCOMPARE(cell(w, 0, frmClassLive::TimeLeft), QStringLiteral("17"));
    QCOMPARE(cell(w, 0, frmClassLive::Leaves), QStringLiteral("1"));
    QCOMPARE(cell(w, 0, frmClassLive::Locked), QStringLiteral("нет"));
    QCOMPARE(cell(w, 0, frmClassLive::State), QStringLiteral("идёт тест"));
    QCOMPARE(cell(w, 1, frmClassLive::Student), me);
    QCOMPARE(cell(w, 1, frmClassLive::Grade), QStringLiteral("4"));
    QCOMPARE(cell(w, 1, frmClassLive::State), QStringLiteral("завершён"));
    QCOMPARE(cell(w, 1, frmClassLive::Question), QString());
    QCOMPARE(cell(w, 3, frmClassLive::Computer), QStringLiteral("kab1-pc05"));
    QCOMPARE(cell(w, 3, frmClassLive::State), QStringLiteral("идёт тест — под вопросом"));
    QVERIFY(w.table()->item(3, 0)->toolTip().contains(QStringLiteral("kab1-pc04")));
    // Where the system knows the login (on Windows its SID is asked, and Wine knows no other
    // account than the user's, so there the file is not judged).
    if (Platform::userIdOf(other)) {
        QCOMPARE(cell(w, 4, frmClassLive::State), QStringLiteral("идёт тест — под вопросом"));
        QCOMPARE(w.table()->item(4, 0)->toolTip(),
            QStringLiteral("файл записан не пользователем «%1»").arg(other));
    } else {
        QCOMPARE(cell(w, 4, frmClassLive::State), QStringLiteral("идёт тест"));
    }

    // Thirty seconds on: the computers that kept writing are heard, the one that stopped not.
    for (int beat = 0; beat < 15; ++beat) {
        now = now.addSecs(2);
        viewNow = viewNow.addSecs(2);
        writeStatus(QStringLiteral("kab1-pc01"), me, running);
        writeStatus(
            QStringLiteral("kab1-pc02"), me, [](LiveStatusWriter &w) { w.runEnded(true, 4); });
        w.poll();
        QCOMPARE(cell(w, 2, frmClassLive::State) == QStringLiteral("молчит"), beat == 14);
    }
    QCOMPARE(cell(w, 0, frmClassLive::State), QStringLiteral("идёт тест"));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblCount"))->text(),
        QStringLiteral("Компьютеров: 5; идёт тест: 1; молчат: 3"));
    // A file first seen already old is silent at once, whatever the view saw before.
    frmClassLive later(journal.path(), [&viewNow] { return viewNow; });
    QCOMPARE(cell(later, 2, frmClassLive::State), QStringLiteral("молчит"));
    QCOMPARE(cell(later, 0, frmClassLive::State), QStringLiteral("идёт тест"));
}

// A pipe or a link planted by a computer's name is shown as not read, never waited on or
// followed.
void ClassLiveTest::viewReadsNoPlant()
{
#ifdef Q_OS_WIN
    QSKIP("links and pipes are not made by the class on Windows");
#else
    QTemporaryDir journal;
    QTemporaryDir elsewhere;
    LiveStatusWriter real(elsewhere.path(), QStringLiteral("kab1-pc02"), Platform::loginName());
    real.runStarted(QString(), QString(), QStringLiteral("Тест"), 5);
    real.beat();
    const QDir live(LiveStatusFile::folderIn(journal.path()));
    QVERIFY(live.mkpath(QStringLiteral(".")));
    const QString me = Platform::loginName();
    QCOMPARE(::mkfifo(QFile::encodeName(
                          live.filePath(LiveStatusFile::fileName(QStringLiteral("kab1-pc01"), me)))
                          .constData(),
                 0666),
        0);
    QVERIFY(QFile::link(QDir(LiveStatusFile::folderIn(elsewhere.path()))
                            .filePath(LiveStatusFile::fileName(QStringLiteral("kab1-pc02"), me)),
        live.filePath(LiveStatusFile::fileName(QStringLiteral("kab1-pc02"), me))));
    frmClassLive w(journal.path());
    QCOMPARE(w.table()->rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        QCOMPARE(cell(w, r, frmClassLive::State), QStringLiteral("не прочитан"));
        QVERIFY(w.table()->item(r, 0)->toolTip().startsWith(QStringLiteral("файл не прочитан: ")));
        QCOMPARE(cell(w, r, frmClassLive::Test), QString());
    }
#endif
}

// In the sticky live folder a name belongs to whoever made it first: a student who makes the
// file of a classmate's computer in advance must not stand in for it. The login is in the name,
// so the classmate's program still writes its own file, and two logins telling of one computer,
// or a file telling of a login other than its name's, are not taken as they stand.
void ClassLiveTest::classmatesComputerTakenInAdvance()
{
    QTemporaryDir journal;
    auto write = [&journal](const QString &computer, const QString &login) {
        LiveStatusWriter w(journal.path(), computer, login);
        w.setClock([] { return T0; });
        w.runStarted(QString(), QString(), QStringLiteral("Тест"), 5);
        w.beat();
    };
    write(QStringLiteral("kab1-pc02"), QStringLiteral("petrov")); // made in advance
    write(QStringLiteral("kab1-pc02"), QStringLiteral("ivanov")); // the classmate's own
    write(QStringLiteral("kab1-pc03"), QStringLiteral("petrov"));
    const QDir live(LiveStatusFile::folderIn(journal.path()));
    QVERIFY(QFile::rename(live.filePath(LiveStatusFile::fileName(
                              QStringLiteral("kab1-pc03"), QStringLiteral("petrov"))),
        live.filePath(
            LiveStatusFile::fileName(QStringLiteral("kab1-pc03"), QStringLiteral("ivanov")))));
    ClassLive view([] { return T0; });
    const QList<ClassLive::Row> rows = view.poll(journal.path());
    QCOMPARE(rows.size(), 3);
    for (int r = 0; r < 2; ++r) {
        QCOMPARE(rows[r].computer, QStringLiteral("kab1-pc02"));
        QCOMPARE(rows[r].doubt,
            QStringLiteral("о компьютере «kab1-pc02» пишут несколько пользователей"));
    }
    QCOMPARE(rows[2].doubt,
        QStringLiteral("файл пользователя «ivanov» говорит о пользователе «petrov»"));
}

// Once polling, each tick reads the folder away from the window, and the rows come back to it.
void ClassLiveTest::pollsInAThreadOfItsOwn()
{
    QTemporaryDir journal;
    frmClassLive w(journal.path());
    QCOMPARE(w.table()->rowCount(), 0);
    w.startPolling();
    LiveStatusWriter pc(journal.path(), QStringLiteral("kab1-pc01"), Platform::loginName());
    pc.runStarted(QString(), QString(), QStringLiteral("Тест"), 5);
    pc.beat();
    auto *timer = w.findChild<QTimer *>(QStringLiteral("tmrPoll"));
    QVERIFY(timer && timer->isActive());
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QTRY_COMPARE(w.table()->rowCount(), 1);
    QCOMPARE(cell(w, 0, frmClassLive::State), QStringLiteral("идёт тест"));
}

// Whose files are believed on Windows (a status file of its login, a progress file to go on
// with, a re-scoring file): the owner's SID is the user's or the Administrators'. Under Wine
// every file is the user's, so the rule is tried here on SIDs as the system gives them.
void ClassLiveTest::windowsOwnerRule_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("believed");
    const QString user = QStringLiteral("S-1-5-21-1004336348-1177238915-682003330-1001");
    QTest::newRow("the user's") << user << user << true;
    QTest::newRow("the Administrators'") << "S-1-5-32-544" << user << true;
    QTest::newRow("another user's of the domain")
        << "S-1-5-21-1004336348-1177238915-682003330-1002" << user << false;
    QTest::newRow("a longer SID that begins as the user's") << user + "0" << user << false;
    QTest::newRow("the Users'") << "S-1-5-32-545" << user << false;
    QTest::newRow("SYSTEM's") << "S-1-5-18" << user << false;
    QTest::newRow("Everyone's") << "S-1-1-0" << user << false;
    QTest::newRow("no owner told") << QString() << user << false;
    QTest::newRow("no owner, no user") << QString() << QString() << false;
    QTest::newRow("the Administrators', no user") << "S-1-5-32-544" << QString() << true;
}

void ClassLiveTest::windowsOwnerRule()
{
    QFETCH(QString, owner);
    QFETCH(QString, user);
    QFETCH(bool, believed);
    QCOMPARE(Platform::ownerIsUserOrAdministrators(owner, user), believed);
}

ERUDAN_TEST_MAIN(ClassLiveTest)
#include "tst_classlive.moc"
