// The X server of a thin client killed mid-run: the program ends, and the run in progress is
// in the journal as «выход» with the answers it had, before the program is gone.
#include "journal/JournalCsv.h"
#include "journal/JournalFile.h"
#include "platform/UserNames.h"
#include "support/TestMain.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class X11LostDisplayTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void runRecordedWhenTheDisplayDies();
};

void X11LostDisplayTest::runRecordedWhenTheDisplayDies()
{
    QTemporaryDir journal;
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("erudan"),
            QStringLiteral("erudan"));
        s.setValue(QStringLiteral("Journal/Folder"), journal.path());
        s.sync();
    }
    QProcess xvfb;
    // The server picks a free display itself and says which on its standard output.
    xvfb.start(QStringLiteral(ERUDAN_XVFB),
        { "-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp" });
    QVERIFY(xvfb.waitForStarted(10000));
    QByteArray display;
    while (!display.endsWith('\n')) {
        QVERIFY2(xvfb.waitForReadyRead(20000), "Xvfb named no display");
        display += xvfb.readAllStandardOutput();
    }
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(
        QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(display.trimmed()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    helper.setProcessEnvironment(env);
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(QStringLiteral(ERUDAN_LOSTDISPLAY_HELPER), QStringList());
    QVERIFY(helper.waitForStarted(10000));
    while (!helper.canReadLine())
        QVERIFY2(helper.waitForReadyRead(20000), "the run never began");
    QCOMPARE(helper.readLine(), QByteArray("S\n"));

    xvfb.kill();
    QVERIFY(xvfb.waitForFinished(10000));
    QVERIFY2(helper.waitForFinished(20000), "the program outlived its display");

    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    const JournalFile::Contents back = JournalFile::readFolder(journal.path());
    for (const JournalFile::Skipped &s : back.skipped)
        qWarning("line %d: %s", s.line, qPrintable(s.reason));
    QVERIFY(back.skipped.isEmpty());
    QCOMPARE(back.entries.size(), 1);
    const JournalRecord &r = back.entries[0].record;
    QCOMPARE(QFileInfo(back.entries[0].file).fileName(),
        JournalFile::fileName(Platform::computerName(), Platform::loginName()));
    QCOMPARE(r.ending, RunEnding::Left);
    QCOMPARE(r.right, 1);
    QCOMPARE(r.answers.size(), 2);
    QCOMPARE(r.answers[0].question, 1);
    QCOMPARE(r.answers[0].answer, 2);
    QCOMPARE(r.answers[1].question, 2);
    QCOMPARE(r.answers[1].answer, 0);
    // Its progress went with it: the next start finds nothing to complete.
    QCOMPARE(QDir(journal.path()).entryList({ QStringLiteral("*.run") }), QStringList());
}

ERUDAN_TEST_GUILESS_MAIN(X11LostDisplayTest)
#include "x11_lostdisplay.moc"
