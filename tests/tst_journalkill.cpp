// Journal files survive what a classroom does to them: a copy of the program killed while it
// appends a record leaves every earlier record whole and never half a line, and thirty copies
// finishing at once into one folder lose nothing. A run killed at any point, or ended by a
// logout's signals, has exactly one whole record, with every answer it had.
#include "JournalStress.h"
#include "SaveStress.h"
#include "journal/JournalFile.h"
#include "platform/UserNames.h"
#include "support/Fixtures.h"
#include "support/ProgramSettings.h"
#include "support/TestMain.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <csignal>
#endif

#include <memory>

class JournalKillTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killedWriterLeavesWholeLines();
    void manyWritersIntoOneFolder();
    void runsKilledOrSignalled_data();
    void runsKilledOrSignalled();
    void runKilledGoesOn_data();
    void runKilledGoesOn();
};

void JournalKillTest::killedWriterLeavesWholeLines()
{
    const int kills = 200;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("pc-ученик.csv"));
    QRandomGenerator random(20261225);
    qint64 reported = 0; // records the helpers said they had written
    int torn = 0; // kills that cut a record short
    for (int k = 0; k < kills; ++k) {
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QVERIFY(SaveStress::start(writer, QStringLiteral(ERUDAN_JOURNALSTRESS),
            { path, QStringLiteral("w%1").arg(k), QStringLiteral("0") }));
        // Killed after a random number of records, at whatever point of the next one the kill
        // reaches it.
        const int wanted = 1 + int(random.bounded(40));
        QByteArray dots;
        while (dots.size() < wanted) {
            QVERIFY2(writer.waitForReadyRead(60000), "the helper stopped writing");
            dots += writer.readAll();
        }
        writer.kill();
        QVERIFY(writer.waitForFinished(60000));
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        reported += dots.size() + writer.readAll().size();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.seek(f.size() - 1));
        if (f.read(1) != "\n")
            ++torn;
    }
    // The next run's record, as the program appends it, takes away what a kill left.
    QVERIFY(JournalFile::append(path, journalStressRecord(QStringLiteral("next"), 1)));

    JournalFile::Contents back;
    JournalFile::readFile(path, back);
    for (const JournalFile::Skipped &s : back.skipped)
        qWarning("line %d: %s", s.line, qPrintable(s.reason));
    QVERIFY(back.skipped.isEmpty());
    // Every record a helper reported is there; the one it was writing when killed may be too.
    QVERIFY(back.entries.size() >= reported + 1);
    QVERIFY(back.entries.size() <= reported + 1 + kills);
    QByteArray bytes;
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    QVERIFY(bytes.endsWith("\r\n"));
    for (const JournalFile::Entry &e : back.entries) {
        const int n = e.record.student.section(QLatin1Char(' '), 1).toInt();
        QCOMPARE(
            e.record, journalStressRecord(e.record.student.section(QLatin1Char(' '), 0, 0), n));
    }
    std::printf("journal kill test: %d kills (%d of them cut a record short), %lld records "
                "reported, %lld whole records read, %lld partial lines\n",
        kills, torn, static_cast<long long>(reported), static_cast<long long>(back.entries.size()),
        static_cast<long long>(back.skipped.size()));
}

void JournalKillTest::manyWritersIntoOneFolder()
{
    // Thirty copies: twenty computers of their own and ten sharing one file, each finishing
    // forty runs as fast as it can.
    const int writers = 30;
    const int records = 40;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int w = 0; w < writers; ++w) {
        const QString file = w < 20 ? QStringLiteral("pc%1-ученик.csv").arg(w)
                                    : QStringLiteral("shared-ученик.csv");
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        QVERIFY(SaveStress::start(*p, QStringLiteral(ERUDAN_JOURNALSTRESS),
            { dir.filePath(file), QStringLiteral("w%1").arg(w), QString::number(records) }));
        processes.push_back(std::move(p));
    }
    for (auto &p : processes) {
        QVERIFY(p->waitForFinished(120000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
    }
    const JournalFile::Contents back = JournalFile::readFolder(dir.path());
    QCOMPARE(back.files.size(), 21);
    QVERIFY(back.skipped.isEmpty());
    QSet<QString> seen;
    for (const JournalFile::Entry &e : back.entries)
        seen.insert(e.record.student);
    QCOMPARE(back.entries.size(), writers * records);
    for (int w = 0; w < writers; ++w) {
        for (int n = 1; n <= records; ++n)
            QVERIFY(seen.contains(QStringLiteral("w%1 %2").arg(w).arg(n)));
    }
}

void JournalKillTest::runsKilledOrSignalled_data()
{
    QTest::addColumn<int>("signal"); // 0: kill -9
    QTest::addColumn<int>("rounds");
    QTest::newRow("kill -9") << 0 << 120;
#ifndef Q_OS_WIN
    QTest::newRow("SIGTERM") << int(SIGTERM) << 40;
    QTest::newRow("SIGHUP") << int(SIGHUP) << 40;
    QTest::newRow("SIGINT") << int(SIGINT) << 40;
#endif
}

void JournalKillTest::runsKilledOrSignalled()
{
    QFETCH(int, signal);
    QFETCH(int, rounds);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeProgramSetting(QSettings::UserScope, QStringLiteral("Journal/Folder"), dir.path());
    const QString journal
        = dir.filePath(JournalFile::fileName(Platform::computerName(), Platform::loginName()));
    QRandomGenerator random(20270104 + quint32(signal));
    QSet<QString> begun; // the runs a helper said had begun
    for (int k = 0; k < rounds; ++k) {
        QProcess helper;
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QVERIFY(SaveStress::start(
            helper, QStringLiteral(ERUDAN_RUNSTRESS), { QStringLiteral("r%1").arg(k), "0" }));
        // Ended after a random number of answers, at whatever point of the run it is.
        const int wanted = 1 + int(random.bounded(30));
        int lines = 0;
        QString last;
        while (lines < wanted) {
            while (!helper.canReadLine())
                QVERIFY2(helper.waitForReadyRead(60000), "the helper stopped running");
            const QByteArray line = helper.readLine().trimmed();
            ++lines;
            if (line.startsWith('S')) {
                last = QStringLiteral("r%1 %2").arg(k).arg(line.mid(1).toInt());
                begun.insert(last);
            }
        }
        if (signal == 0) {
            helper.kill();
            QVERIFY(helper.waitForFinished(60000));
            QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
            continue;
        }
#ifndef Q_OS_WIN
        ::kill(pid_t(helper.processId()), signal);
        QVERIFY(helper.waitForFinished(60000));
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), 0);
        // Recorded before the program ended: no start after it is needed.
        JournalFile::Contents now;
        JournalFile::readFile(journal, now);
        const auto found = std::find_if(now.entries.cbegin(), now.entries.cend(),
            [&](const JournalFile::Entry &e) { return e.record.student == last; });
        QVERIFY2(found != now.entries.cend(), qPrintable(last));
        QVERIFY(
            found->record.ending == RunEnding::Left || found->record.ending == RunEnding::Finished);
#endif
    }
    // The next start completes what the kills left, then runs a run of its own.
    QProcess next;
    next.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QVERIFY(SaveStress::start(next, QStringLiteral(ERUDAN_RUNSTRESS), { "next", "1" }));
    QVERIFY(next.waitForFinished(60000));
    QCOMPARE(next.exitCode(), 0);
    begun.insert(QStringLiteral("next 1"));

    QCOMPARE(QDir(dir.path()).entryList({ QStringLiteral("*.run") }, QDir::Files), QStringList());
    JournalFile::Contents back;
    JournalFile::readFile(journal, back);
    for (const JournalFile::Skipped &s : back.skipped)
        qWarning("line %d: %s", s.line, qPrintable(s.reason));
    QVERIFY(back.skipped.isEmpty());
    QHash<QString, int> records;
    int interrupted = 0;
    for (const JournalFile::Entry &e : back.entries) {
        const JournalRecord &r = e.record;
        ++records[r.student];
        // The answers as the helper gave them, the question on screen unanswered at the end.
        QVERIFY(r.answersKnown);
        // Killed between a run's beginning and its first question shown: nothing was asked.
        QVERIFY(!r.answers.isEmpty() || r.ending == RunEnding::Interrupted);
        int right = 0;
        for (qsizetype i = 0; i < r.answers.size(); ++i) {
            const JournalAnswer &a = r.answers[i];
            QCOMPARE(a.question, int(i) + 1);
            // A kill may land between an answer and the next question's showing.
            const bool last = i == r.answers.size() - 1;
            const bool pending = last
                && (r.ending == RunEnding::Interrupted ? a.answer == 0
                                                       : r.ending != RunEnding::Finished);
            QCOMPARE(a.answer, pending ? 0 : 1 + a.question % 5);
            if (!pending && a.question % 3 != 0)
                ++right;
        }
        QCOMPARE(r.right, right);
        QCOMPARE(r.answers.size() == 10 && r.ending == RunEnding::Finished,
            r.ending == RunEnding::Finished);
        if (r.ending == RunEnding::Interrupted)
            ++interrupted;
        QVERIFY(signal == 0 || r.ending != RunEnding::Interrupted);
    }
    // Exactly one record for every run begun, none twice; a run killed before it said it had
    // begun may have one too.
    for (const QString &run : begun)
        QVERIFY2(records.value(run) == 1, qPrintable(run));
    for (auto it = records.cbegin(); it != records.cend(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(it.key()));
    std::printf("runs %s: %d rounds, %lld runs begun, %lld records, %d of them «прерван»\n",
        QTest::currentDataTag(), rounds, qlonglong(begun.size()), qlonglong(back.entries.size()),
        interrupted);
}

// A run killed mid-question (kill -9) goes on at the next start: the same question with its
// answers in the same order and its time left within the second, the answers given before
// kept, and one record for the whole run that counts the continuation.
void JournalKillTest::runKilledGoesOn_data()
{
    QTest::addColumn<int>("answers"); // given before the kill
    QTest::addColumn<int>("ticks"); // of the next question's countdown before the kill
    QTest::newRow("first question, its time untouched") << 0 << 0;
    QTest::newRow("mid-run, mid-question") << 2 << 7;
    QTest::newRow("last question, one second left") << 5 << 29;
}

void JournalKillTest::runKilledGoesOn()
{
    QFETCH(int, answers);
    QFETCH(int, ticks);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeProgramSetting(QSettings::UserScope, QStringLiteral("Journal/Folder"), dir.path());
    Fixtures::Test test;
    test.title = QStringLiteral("Продолжение");
    test.timeLimit = 30;
    for (int q = 1; q <= 6; ++q) {
        Fixtures::Question question;
        question.text = QStringLiteral("Вопрос %1").arg(q);
        question.answers = { QStringLiteral("а"), QStringLiteral("б"), QStringLiteral("в"),
            QStringLiteral("г") };
        question.rightAnswer = q % 4;
        test.questions.append(question);
    }
    QTemporaryDir tests;
    const QString path
        = Fixtures::writeFile(tests, QStringLiteral("t.tst"), Fixtures::testFile(test));
    auto readUntil = [](QProcess &p, char first, QList<QByteArray> &lines) {
        for (;;) {
            while (!p.canReadLine()) {
                if (!p.waitForReadyRead(60000))
                    return false;
            }
            lines.append(p.readLine().trimmed());
            if (lines.last().startsWith(first))
                return true;
        }
    };
    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QVERIFY(SaveStress::start(first, QStringLiteral(ERUDAN_RESUMESTRESS),
        { QStringLiteral("run"), path, QString::number(answers), QString::number(ticks) }));
    QList<QByteArray> before;
    QVERIFY2(readUntil(first, 'S', before), "the run did not get there");
    first.kill();
    QVERIFY(first.waitForFinished(60000));
    QCOMPARE(first.exitStatus(), QProcess::CrashExit);

    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QVERIFY(SaveStress::start(second, QStringLiteral(ERUDAN_RESUMESTRESS), { "resume", path }));
    QList<QByteArray> after;
    QVERIFY2(readUntil(second, 'S', after), "the run did not go on");
    QVERIFY(readUntil(second, 'E', after));
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitCode(), 0);

    // "S number row seconds a0 … a5": all as it was, the seconds within one.
    const QList<QByteArray> was = before.last().split(' ');
    const QList<QByteArray> is = after.first().split(' ');
    QCOMPARE(is.size(), was.size());
    for (int i = 0; i < was.size(); ++i) {
        if (i == 3)
            QVERIFY2(qAbs(is[i].toInt() - was[i].toInt()) <= 1, after.first().constData());
        else
            QCOMPARE(is[i], was[i]);
    }
    QCOMPARE(was[1].toInt(), answers + 1);
    QCOMPARE(was[3].toInt(), 30 - ticks);

    QCOMPARE(QDir(dir.path()).entryList({ QStringLiteral("*.run") }, QDir::Files), QStringList());
    JournalFile::Contents back;
    JournalFile::readFile(
        dir.filePath(JournalFile::fileName(Platform::computerName(), Platform::loginName())), back);
    QVERIFY(back.skipped.isEmpty());
    QCOMPARE(back.entries.size(), 1);
    const JournalRecord &r = back.entries.first().record;
    QCOMPARE(r.ending, RunEnding::Finished);
    QCOMPARE(r.resumes, 1);
    QCOMPARE(r.asked, 6);
    QCOMPARE(r.answers.size(), 6);
    for (int a = 0; a < answers; ++a) {
        const QList<QByteArray> given = before[a].mid(2).split(':');
        QCOMPARE(r.answers[a].question, given[0].toInt());
        QCOMPARE(r.answers[a].answer, given[1].toInt());
    }
    // The question it went on with is the one on screen at the kill, and none is asked twice.
    QCOMPARE(r.answers[answers].question, was[2].toInt());
    QSet<int> rows;
    for (const JournalAnswer &a : r.answers)
        rows.insert(a.question);
    QCOMPARE(rows.size(), 6);
}

ERUDAN_TEST_GUILESS_MAIN(JournalKillTest)
#include "tst_journalkill.moc"
