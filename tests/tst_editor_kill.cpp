// The editor killed at any moment while it saves and autosaves: the test file is always one
// whole version, and the copy of unsaved work is offered back at the next start.
#include "SaveStress.h"
#include "core/RunState.h"
#include "editor/EditorWindow.h"
#include "runner/TestFile.h"
#include "support/Fixtures.h"
#include "support/NoEditorServices.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

namespace {

QString sample(const QTemporaryDir &dir)
{
    QString to = dir.filePath(QStringLiteral("math.tst"));
    if (!QFile::copy(QStringLiteral(ERUDAN_SOURCE_DIR "/examples/math.tst"), to))
        qFatal("cannot copy the sample test");
    return to;
}

// The title of the test file at path, or the empty text when it does not load whole.
QString titleOf(const QString &path)
{
    TestFile file;
    RunState run;
    return file.load(path, run) ? file.TestTitle : QString();
}

bool startHelper(QProcess &helper, const QStringList &arguments)
{
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    return SaveStress::start(helper, QStringLiteral(ERUDAN_EDITORSAVE), arguments)
        && helper.waitForReadyRead(60000);
}

} // namespace

class EditorKillTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killedSaveLeavesOneWholeVersion();
    void copyOfACrashedEditorIsOfferedBack_data();
    void copyOfACrashedEditorIsOfferedBack();
};

void EditorKillTest::killedSaveLeavesOneWholeVersion()
{
    QTemporaryDir dir;
    const QString path = sample(dir);
    const QRegularExpression saved(QStringLiteral("^(Тест \\d+|Математика\\. Устный счёт)$"));
    QSet<QString> seen;
    for (int k = 0; k < 40; ++k) {
        QProcess helper;
        QVERIFY(startHelper(helper, { path, dir.filePath(QStringLiteral("data")) }));
        // From at once to some dozen saves later (each save and autosave is flushed to disk).
        QThread::usleep(QRandomGenerator::global()->bounded(300000));
        helper.kill();
        QVERIFY(helper.waitForFinished(60000));
        const QString title = titleOf(path);
        QVERIFY2(saved.match(title).hasMatch(),
            qPrintable(QStringLiteral("kill %1: «%2»").arg(k).arg(title)));
        seen.insert(title);
    }
    // The kills landed between saves, not only before the first.
    qInfo("%d different versions found after 40 kills", int(seen.size()));
    QVERIFY(seen.size() > 2);
}

void EditorKillTest::copyOfACrashedEditorIsOfferedBack_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("code page 1251") << QStringLiteral("Тест 1");
    // Characters a test file cannot hold: the copy keeps them all the same.
    QTest::newRow("beyond code page 1251") << QStringLiteral("Тест 1: Ω ≤ × é");
}

void EditorKillTest::copyOfACrashedEditorIsOfferedBack()
{
    QFETCH(QString, title);
    QTemporaryDir dir;
    const QString path = sample(dir);
    const QByteArray before = Fixtures::readAll(path);
    const QString data = dir.filePath(QStringLiteral("data"));
    QProcess helper;
    QVERIFY(startHelper(helper, { path, data, QStringLiteral("crash"), title }));
    helper.kill();
    QVERIFY(helper.waitForFinished(60000));
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
    QCOMPARE(Fixtures::readAll(path), before); // it crashed before saving
    QVERIFY(QFileInfo::exists(path + QStringLiteral(".autosave")));

    ScriptedDialogs dialogs;
    NoEditorServices saves;
    EditorWindow window(dialogs, saves, data);
    dialogs.answers.enqueue(DialogServices::Answer::Yes);
    QVERIFY(window.offerLeftBehind());
    QVERIFY(dialogs.messages().first().text.contains(QDir::toNativeSeparators(path)));
    QCOMPARE(window.test().title, title);
    QCOMPARE(window.filePath(), path);
    QVERIFY(window.isWindowModified());
    QCOMPARE(Fixtures::readAll(path), before);

    // Taken back, it is not offered again.
    EditorWindow second(dialogs, saves, data);
    QVERIFY(!second.offerLeftBehind());
}

ERUDAN_TEST_MAIN(EditorKillTest)
#include "tst_editor_kill.moc"
