// A run's record as it goes: each answer with the seconds spent on it, the progress file beside
// the journal file, and the runs of a program that died completed once, as «прерван», by the
// next start or by the view, never while their program lives and never twice.
#include "core/RunState.h"
#include "journal/JournalCsv.h"
#include "journal/JournalFile.h"
#include "journal/RunProgress.h"
#include "journal/RunRecorder.h"
#include "platform/HeldFile.h"
#include "support/TestMain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

JournalRecord begun()
{
    JournalRecord r;
    r.started = QDateTime(QDate(2027, 1, 4), QTime(9, 0), QTimeZone(3 * 3600));
    r.ended = r.started;
    r.computer = QStringLiteral("kab1-pc3");
    r.login = QStringLiteral("uchenik");
    r.student = QStringLiteral("Иванов Пётр");
    r.testTitle = QStringLiteral("Биология");
    r.testFile = QStringLiteral("/srv/testy/biology.tst");
    r.sha256 = QString(64, QLatin1Char('c'));
    r.asked = 4;
    r.grade = 2;
    r.ending = RunEnding::Interrupted;
    return r;
}

QString journalName()
{
    return JournalFile::fileName(begun().computer, begun().login);
}

// A progress file that a program left: its first line and the given lines, written whole.
QString leave(const QTemporaryDir &dir, const QByteArray &lines, qint64 process = 4242)
{
    QString path = dir.filePath(RunProgress::fileName(journalName(), begun().started, process));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)
        || f.write(JournalCsv::line(begun()) + lines)
            != JournalCsv::line(begun()).size() + lines.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QList<JournalFile::Entry> recordsIn(const QString &folder)
{
    const JournalFile::Contents c = JournalFile::readFolder(folder);
    if (!c.skipped.isEmpty())
        qWarning("skipped: %s", qPrintable(c.skipped.first().reason));
    return c.entries;
}

QStringList progressFiles(const QString &folder)
{
    return QDir(folder).entryList({ QStringLiteral("*.run") }, QDir::Files);
}

// What a recorder hands the journal, kept in memory.
class MemorySink final : public JournalSink
{
public:
    struct Progress final : JournalProgress
    {
        explicit Progress(MemorySink &sink)
            : m_sink(sink)
        { }
        void questionShown(int question, const AnswerOrder &) override
        {
            m_sink.lines.append(QStringLiteral("Q %1").arg(question));
        }
        void answered(const JournalAnswer &a, bool right) override
        {
            m_sink.lines.append(QStringLiteral("A %1:%2:%3:%4")
                                    .arg(a.question)
                                    .arg(a.answer)
                                    .arg(a.seconds)
                                    .arg(right));
        }
        void recorded() override { m_sink.lines.append(QStringLiteral("recorded")); }
        bool recordBeside(const JournalRecord &record) override
        {
            m_sink.lines.append(QStringLiteral("beside"));
            m_sink.records.append(record);
            return true;
        }
        MemorySink &m_sink;
    };
    JournalWrite write(const JournalRecord &record) override
    {
        records.append(record);
        JournalWrite w;
        w.written = writable;
        return w;
    }
    std::unique_ptr<JournalProgress> begin(const JournalRecord &record) override
    {
        began.append(record);
        return std::make_unique<Progress>(*this);
    }
    QList<JournalRecord> began;
    QList<JournalRecord> records;
    QStringList lines;
    bool writable = true;
};

} // namespace

class RunProgressTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recorderKeepsEveryAnswer_data();
    void recorderKeepsEveryAnswer();
    void recordOfAProgress_data();
    void recordOfAProgress();
    void progressFileOfALiveRun();
    void leftRunsCompletedOnce_data();
    void leftRunsCompletedOnce();
};

void RunProgressTest::recorderKeepsEveryAnswer_data()
{
    QTest::addColumn<int>("ending");
    QTest::addColumn<bool>("writable");
    QTest::newRow("finished") << int(RunEnding::Finished) << true;
    QTest::newRow("stopped on the third question") << int(RunEnding::Stopped) << true;
    QTest::newRow("record not written: progress kept") << int(RunEnding::Finished) << false;
}

void RunProgressTest::recorderKeepsEveryAnswer()
{
    QFETCH(int, ending);
    QFETCH(bool, writable);
    RunState state;
    state[RunState::AskCount] = GeneralValue::number(3);
    MemorySink sink;
    sink.writable = writable;
    RunRecorder recorder(state, sink);
    qint64 now = 0;
    recorder.setClock([&now] { return now; });
    recorder.runStarted();
    QCOMPARE(sink.began.size(), 1);
    QCOMPARE(sink.began[0].ending, RunEnding::Interrupted);
    QCOMPARE(sink.began[0].asked, 3);
    // Question 7 answered with the file's answer 3 after 12.9 s, question 2 left to the time
    // (30 s), question 15 answered right after 4 s.
    recorder.questionShown(7);
    now += 12900;
    recorder.answerScored(7, 3, false);
    recorder.questionShown(2);
    now += 30000;
    recorder.answerScored(2, 0, false);
    recorder.questionShown(15);
    now += 4000;
    state[RunState::RightCount] = GeneralValue::number(1);
    if (RunEnding(ending) == RunEnding::Finished)
        recorder.answerScored(15, 1, true);
    recorder.runEnded(RunEnding(ending));
    QCOMPARE(sink.records.size(), 1);
    const JournalRecord &r = sink.records[0];
    QCOMPARE(JournalCsv::answersText(r.answers),
        RunEnding(ending) == RunEnding::Finished ? QStringLiteral("7:3:12 2:0:30 15:1:4")
                                                 : QStringLiteral("7:3:12 2:0:30 15:0:4"));
    QCOMPARE(r.wrongQuestions, QList<int>({ 7, 2 }));
    QStringList expected = { "Q 7", "A 7:3:12:0", "Q 2", "A 2:0:30:0", "Q 15" };
    if (RunEnding(ending) == RunEnding::Finished)
        expected.append(QStringLiteral("A 15:1:4:1"));
    if (writable)
        expected.append(QStringLiteral("recorded"));
    QCOMPARE(sink.lines, expected);
}

void RunProgressTest::recordOfAProgress_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<int>("right");
    QTest::newRow("before the first question") << QByteArray() << QString() << 0;
    QTest::newRow("on the first question") << QByteArray("Q 3\r\n") << "3:0:0" << 0;
    QTest::newRow("answered, the next on screen")
        << QByteArray("Q 3\r\nA 3:2:17:1\r\nQ 1\r\n") << "3:2:17 1:0:0" << 1;
    QTest::newRow("killed between an answer and the next question")
        << QByteArray("Q 3\r\nA 3:2:17:1\r\nQ 1\r\nA 1:0:9:0\r\n") << "3:2:17 1:0:9" << 1;
    QTest::newRow("last line cut short")
        << QByteArray("Q 3\r\nA 3:2:17:1\r\nQ 1\r\nA 1:4:") << "3:2:17 1:0:0" << 1;
    QTest::newRow("lines of no meaning skipped")
        << QByteArray("Q 3\r\nA 3:9:17:1\r\nA x\r\nQ 99\r\nA 3:2:5:1\r\n") << "3:2:5" << 1;
}

void RunProgressTest::recordOfAProgress()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, answers);
    QFETCH(int, right);
    const QDateTime lastWritten = begun().started.addSecs(75);
    JournalRecord r;
    QVERIFY(RunProgress::recordOf(JournalCsv::line(begun()) + lines, lastWritten, r));
    QCOMPARE(JournalCsv::answersText(r.answers), answers);
    QCOMPARE(r.right, right);
    QCOMPARE(r.ending, RunEnding::Interrupted);
    QCOMPARE(r.ended, lastWritten);
    QCOMPARE(r.started, begun().started);
    QCOMPARE(r.student, begun().student);
    // The first line cut short: no run to record.
    QVERIFY(!RunProgress::recordOf(JournalCsv::line(begun()).chopped(1), lastWritten, r));
}

void RunProgressTest::progressFileOfALiveRun()
{
    QTemporaryDir dir;
    std::unique_ptr<JournalProgress> progress = RunProgress::begin(dir.path(), begun());
    QVERIFY(progress);
    progress->questionShown(3, AnswerOrder {});
    progress->answered({ 3, 2, 17 }, true);
    const QStringList files = progressFiles(dir.path());
    QCOMPARE(files.size(), 1);
    QVERIFY(files[0].startsWith(journalName().chopped(4) + QLatin1Char('~')));
#ifndef Q_OS_WIN
    // Read by its owner and the folder's group only (the owner's own bits as the system
    // reports them to this user).
    QCOMPARE(QFileInfo(dir.filePath(files[0])).permissions() & 0x0FFF,
        QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);
#endif
    // Held while the run goes on: neither the next start nor the view takes it.
    QCOMPARE(RunProgress::completeLeft(dir.path(), journalName(), 0), 0);
    QCOMPARE(RunProgress::completeLeft(dir.path(), QString(), 0), 0);
    QVERIFY(recordsIn(dir.path()).isEmpty());
    progress->recorded();
    QVERIFY(progressFiles(dir.path()).isEmpty());
#ifndef Q_OS_WIN
    // A name taken already (a link planted there included) is never written through.
    const QString planted = dir.filePath(
        RunProgress::fileName(journalName(), begun().started, QCoreApplication::applicationPid()));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("target")), planted));
    QString error;
    QVERIFY(!RunProgress::begin(dir.path(), begun(), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("target"))));
#endif
}

void RunProgressTest::leftRunsCompletedOnce_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<int>("appended");
    QTest::addColumn<bool>("progressGoes");
    QTest::newRow("left by a program that died") << "died" << 1 << true;
    QTest::newRow("recorded already, its progress not yet removed") << "recorded" << 0 << true;
    QTest::newRow("too young for the view") << "young" << 0 << false;
    QTest::newRow("first line cut short") << "torn" << 0 << true;
    QTest::newRow("naming another's journal file") << "other" << 0 << false;
#ifndef Q_OS_WIN
    QTest::newRow("a link") << "link" << 0 << false;
    QTest::newRow("a named pipe") << "fifo" << 0 << false;
#endif
}

void RunProgressTest::leftRunsCompletedOnce()
{
    QFETCH(QString, left);
    QFETCH(int, appended);
    QFETCH(bool, progressGoes);
    QTemporaryDir dir;
    const QByteArray lines = "Q 3\r\nA 3:2:17:1\r\nQ 1\r\n";
    QString path;
    qint64 minAge = 0;
    const QString journal = dir.filePath(journalName());
    if (left == QLatin1String("died") || left == QLatin1String("young")) {
        path = leave(dir, lines);
        minAge = left == QLatin1String("young") ? 3600 : 0;
    } else if (left == QLatin1String("recorded")) {
        path = leave(dir, lines);
        JournalRecord r;
        QVERIFY(RunProgress::recordOf(JournalCsv::line(begun()) + lines, QDateTime(), r));
        r.ending = RunEnding::Finished;
        QVERIFY(JournalFile::append(journal, r));
    } else if (left == QLatin1String("torn")) {
        path = dir.filePath(RunProgress::fileName(journalName(), begun().started, 1));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(JournalCsv::line(begun()).left(40));
    } else if (left == QLatin1String("other")) {
        // A progress file whose record names another login than its file's name.
        path = leave(dir, lines);
        const QString renamed = dir.filePath(RunProgress::fileName(
            JournalFile::fileName(QStringLiteral("kab1-pc3"), QStringLiteral("uchitel")),
            begun().started, 1));
        QVERIFY(QFile::rename(path, renamed));
        path = renamed;
#ifndef Q_OS_WIN
    } else if (left == QLatin1String("link")) {
        QTemporaryDir elsewhere;
        const QString target = leave(elsewhere, lines);
        path = dir.filePath(QFileInfo(target).fileName());
        QVERIFY(QFile::link(target, path));
        QVERIFY(RunProgress::completeLeft(dir.path(), QString(), 0) == 0);
        QVERIFY(QFileInfo::exists(target));
        QVERIFY(!QFileInfo::exists(journal));
        return;
    } else if (left == QLatin1String("fifo")) {
        path = dir.filePath(RunProgress::fileName(journalName(), begun().started, 1));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    }
    const int before = int(recordsIn(dir.path()).size());
    QCOMPARE(RunProgress::completeLeft(dir.path(), QString(), minAge), appended);
    const QList<JournalFile::Entry> records = recordsIn(dir.path());
    QCOMPARE(int(records.size()), before + appended);
    QCOMPARE(QFileInfo::exists(path), !progressGoes);
    if (appended) {
        const JournalRecord &r = records.last().record;
        QCOMPARE(QFileInfo(records.last().file).fileName(), journalName());
        QCOMPARE(r.ending, RunEnding::Interrupted);
        QCOMPARE(JournalCsv::answersText(r.answers), QStringLiteral("3:2:17 1:0:0"));
        QCOMPARE(r.right, 1);
    }
    // Never twice.
    QCOMPARE(RunProgress::completeLeft(dir.path(), QString(), minAge), 0);
    QCOMPARE(int(recordsIn(dir.path()).size()), before + appended);
}

ERUDAN_TEST_GUILESS_MAIN(RunProgressTest)
#include "tst_runprogress.moc"
