// Journal files survive what a classroom does to them: a copy of the program killed while it
// appends a record leaves every earlier record whole and never half a line, and thirty copies
// finishing at once into one folder lose nothing.
#include "JournalStress.h"
#include "SaveStress.h"
#include "journal/JournalFile.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

class JournalKillTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killedWriterLeavesWholeLines();
    void manyWritersIntoOneFolder();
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

ERUDAN_TEST_GUILESS_MAIN(JournalKillTest)
#include "tst_journalkill.moc"
