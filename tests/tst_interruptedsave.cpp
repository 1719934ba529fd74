// A save of the catalogue that is killed at any moment leaves the list file whole: it reads
// back as the catalogue before that save or as the one being saved, never as a mix or a stump.
#include "SaveStress.h"
#include "support/TestMain.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <cmath>
#include <thread>

class InterruptedSaveTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killedSaveLeavesOldOrNewList();
};

void InterruptedSaveTest::killedSaveLeavesOldOrNewList()
{
    const int kills = 240;
    // On a busy machine a save takes longer than the longest delay, and the helper is killed
    // before it commits its second save every time: then further kills follow, with delays that
    // double every few kills, until a kill lands after a commit too.
    const int moreKills = 240;
    const int killsPerDoubling = 16;
    const int longestDoubling = 8;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("spisok.dat"));
    const SaveStress::Catalogue catalogues[2] = { SaveStress::make(0), SaveStress::make(1) };
    QVERIFY(SaveStress::save(path, catalogues[0]));

    int seen[2] = { 0, 0 };
    int leftovers = 0;
    int k = 0;
    for (; k < kills || (k < kills + moreKills && !(seen[0] > 0 && seen[1] > 0)); ++k) {
        QProcess saver;
        saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QVERIFY2(SaveStress::start(saver, QStringLiteral(ERUDAN_SAVESTRESS), { path })
                && saver.waitForReadyRead(60000),
            "the helper did not start saving");
        // Delays from 1 microsecond to about 30 milliseconds, spread evenly on a log scale by
        // the golden-ratio sequence, so every phase of a save (about 5 ms) is hit.
        const double u = std::fmod(k * 0.6180339887498949, 1.0);
        const int doublings
            = k < kills ? 0 : qMin(1 + (k - kills) / killsPerDoubling, longestDoubling);
        const auto delay = std::chrono::microseconds(qint64(std::pow(10.0, 4.5 * u)) << doublings);
        std::this_thread::sleep_for(delay);
        saver.kill();
        QVERIFY(saver.waitForFinished(60000));
        QCOMPARE(saver.exitStatus(), QProcess::CrashExit);

        SaveStress::Catalogue back;
        QVERIFY2(SaveStress::read(path, back),
            qPrintable(QStringLiteral("kill %1 after %2 us: the list file is not whole")
                           .arg(k)
                           .arg(delay.count())));
        const int which = back == catalogues[0] ? 0 : back == catalogues[1] ? 1 : -1;
        if (which < 0)
            QFAIL(qPrintable(QStringLiteral("kill %1: neither old nor new").arg(k)));
        ++seen[which];

        // A kill between the two steps of a commit (the temporary file given a name, then renamed
        // over the list) leaves the named temporary file behind; clear it away.
        // A lock the kill left stays: the next helper takes it over.
        QStringList rest
            = QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("spisok.dat."));
        rest.removeAll(QStringLiteral("spisok.dat.lock"));
        leftovers += int(rest.size());
        for (const QString &f : rest)
            QFile::remove(dir.filePath(f));
    }
    qInfo("%d kills: the list read back whole every time, as the first catalogue %d times and as "
          "the second %d times; %d temporary files left behind",
        k, seen[0], seen[1], leftovers);
    // Both outcomes must occur, or the kills did not land where they should.
    QVERIFY(seen[0] > 0 && seen[1] > 0);
}

ERUDAN_TEST_GUILESS_MAIN(InterruptedSaveTest)
#include "tst_interruptedsave.moc"
