// Two copies of the program saving different catalogues into one folder, as on a classroom
// share: one after the other and at the same moment, now and then one killed while it saves.
// Every list read back is one of the two catalogues, whole; a lock left by a killed copy never
// keeps the next one from saving.
#include "SaveStress.h"

#include "catalogue/ListLock.h"
#include "support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

struct Saver
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QElapsedTimer timer;
    qint64 elapsed = 0;
    qint64 slowestSave = 0; // as the copy measured it, waiting for the lock included
    bool started = false;
};

Saver start(const QString &path, int variant, int saves)
{
    Saver s;
    s.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    s.timer.start();
    s.started = SaveStress::start(*s.process, QStringLiteral(ERUDAN_SAVESTRESS),
        { path, QString::number(variant), QString::number(saves) });
    return s;
}

// True when the saver ended on its own with every save done and every read-back whole.
bool finished(Saver &s)
{
    if (!s.started || !s.process->waitForFinished(60000))
        return false;
    s.elapsed = s.timer.elapsed();
    const QList<QByteArray> report = s.process->readAllStandardOutput().simplified().split(' ');
    if (report.size() == 4)
        s.slowestSave = report[3].toLongLong();
    return s.process->exitStatus() == QProcess::NormalExit && s.process->exitCode() == 0;
}

} // namespace

class SharedCatalogueTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void twoCopiesSaveIntoOneFolder();
};

void SharedCatalogueTest::twoCopiesSaveIntoOneFolder()
{
    const int rounds = 240;
    const int killEvery = 8;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("spisok.dat"));
    const QString lockPath = ListLock::pathFor(path);
    const SaveStress::Catalogue catalogues[2] = { SaveStress::make(0), SaveStress::make(1) };

    int seen[2] = { 0, 0 };
    int saves = 0;
    int kills = 0;
    int locksLeft = 0;
    int ownerless = 0; // locks left before their copy wrote its record into them
    int together = 0;
    int leftovers = 0;
    qint64 slowestTogether = 0;
    int waited = 0; // copies with a save that waited for the other's lock
    qint64 slowestAfterKill = 0;
    bool afterKill = false;
    for (int round = 0; round < rounds; ++round) {
        const bool atOnce = round % 2 == 1;
        const int first = (round / 2) % 2;
        if (atOnce) {
            together += 2;
            // Both start at once and save twice each, reading back between their saves.
            Saver a = start(path, first, 2);
            Saver b = start(path, 1 - first, 2);
            QVERIFY2(finished(a) && finished(b),
                qPrintable(QStringLiteral("round %1: a copy failed to save or read a torn list")
                               .arg(round)));
            slowestTogether = qMax(slowestTogether, qMax(a.slowestSave, b.slowestSave));
            waited += int(a.slowestSave >= 50) + int(b.slowestSave >= 50);
            if (afterKill)
                slowestAfterKill = qMax(slowestAfterKill, a.elapsed);
            saves += 4;
        } else {
            Saver a = start(path, first, 1);
            QVERIFY2(finished(a), qPrintable(QStringLiteral("round %1: first").arg(round)));
            if (afterKill)
                slowestAfterKill = qMax(slowestAfterKill, a.elapsed);
            Saver b = start(path, 1 - first, 1);
            QVERIFY2(finished(b), qPrintable(QStringLiteral("round %1: second").arg(round)));
            saves += 2;
        }
        afterKill = false;

        SaveStress::Catalogue back;
        QVERIFY2(SaveStress::read(path, back),
            qPrintable(QStringLiteral("round %1: the list is not whole").arg(round)));
        const int which = back == catalogues[0] ? 0 : back == catalogues[1] ? 1 : -1;
        QVERIFY2(which >= 0, qPrintable(QStringLiteral("round %1: neither catalogue").arg(round)));
        if (!atOnce)
            QCOMPARE(which, 1 - first); // one after the other: the later save stands
        ++seen[which];
        QVERIFY2(!QFile::exists(lockPath),
            qPrintable(QStringLiteral("round %1: a lock outlived its copy").arg(round)));

        if (round % killEvery == killEvery - 1) {
            // A copy that saves without a pause, killed once its first save is done: at once,
            // while it makes its next save ready; as its lock file appears, before the copy has
            // written its record into it; or once the lock names it, while it writes the list.
            QProcess killed;
            killed.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QVERIFY2(SaveStress::start(killed, QStringLiteral(ERUDAN_SAVESTRESS), { path })
                    && killed.waitForReadyRead(60000),
                "the helper did not start saving");
            const int when = kills % 3;
            QElapsedTimer bound;
            bound.start();
            while (when > 0 && bound.elapsed() < 10000
                && !(when == 1 ? QFile::exists(lockPath) : QFileInfo(lockPath).size() > 0)) { }
            killed.kill();
            QVERIFY(killed.waitForFinished(60000));
            ++kills;
            if (QFile::exists(lockPath)) {
                ++locksLeft;
                ownerless += int(QFileInfo(lockPath).size() == 0);
            }
            QVERIFY(SaveStress::read(path, back));
            QVERIFY(back == catalogues[0] || back == catalogues[1]);
            // The next round starts with whatever the kill left.
            afterKill = true;
        }

        // A kill between the two steps of a commit leaves the temporary file under a name.
        QStringList rest = QDir(dir.path()).entryList(QDir::Files);
        rest.removeAll(QStringLiteral("spisok.dat"));
        rest.removeAll(QStringLiteral("spisok.dat.lock"));
        leftovers += int(rest.size());
        for (const QString &f : rest)
            QFile::remove(dir.filePath(f));
    }
    qInfo("%d rounds, %d saves by two copies: every list read back whole, %d times as the first "
          "catalogue and %d times as the second. Saving at the same moment, %d of %d copies "
          "waited for the other's lock; slowest save %lld ms. %d copies killed while saving, "
          "%d of them leaving their lock (%d before writing their record into it); slowest "
          "copy just after a kill: %lld ms; %d temporary files left behind; %d starts of a copy "
          "refused by the system and made again.",
        rounds, saves, seen[0], seen[1], waited, together, slowestTogether, kills, locksLeft,
        ownerless, slowestAfterKill, leftovers, SaveStress::refusedStarts());
    QVERIFY(seen[0] > 0 && seen[1] > 0);
    QVERIFY2(locksLeft > 0, "no kill landed while the lock was held");
    QVERIFY2(waited > 0, "the copies never met at the lock");
    // A lock a killed copy left never kept the next one from saving: that save would have
    // failed as busy above.
}

ERUDAN_TEST_GUILESS_MAIN(SharedCatalogueTest)
#include "tst_sharedcatalogue.moc"
