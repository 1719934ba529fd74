// Tests that load only after the loader brought their values into range are taken to their end
// in a real test window: every question answered by a digit key and "Дальше", the result
// presented once, and nothing crashes on the way.
#include "core/FrameServices.h"
#include "core/GlobalModul.h"
#include "runner/frmTestForm.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/StubFrame.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

QAction *action(QWidget *window, const char *name)
{
    for (QAction *a : window->findChildren<QAction *>())
        if (a->objectName() == QLatin1String(name))
            return a;
    return nullptr;
}

} // namespace

class HostileRunTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void runsToTheEnd_data();
    void runsToTheEnd();

private:
    QTemporaryDir m_dir;
};

// A picture question whose picture is the given file name, in the test's own folder.
static QString pictureTest(const QTemporaryDir &dir, const QString &picture)
{
    Fixtures::Test test;
    Fixtures::Question q;
    q.kind = 1;
    q.picture = picture;
    q.pictureHeight = 1500;
    q.pictureWidth = 2000;
    test.questions = { q, q };
    return Fixtures::writeFile(dir, picture + QStringLiteral(".tst"), Fixtures::testFile(test));
}

void HostileRunTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
#ifdef Q_OS_UNIX
    // Pictures that are no files: a named pipe (opening it would wait for a writer), a device
    // that never ends, a folder.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("pipe.bmp"))), 0600), 0);
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), m_dir.filePath(QStringLiteral("zero.bmp"))));
#endif
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.bmp")));
}

void HostileRunTest::runsToTheEnd_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(ERUDAN_SOURCE_DIR "/tests/data/hostile"));
    for (const QString &name : dir.entryList({ QStringLiteral("load-*.tst") }, QDir::Files))
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
    const QStringList pictures { QStringLiteral("missing.bmp"), QStringLiteral("folder.bmp")
#ifdef Q_OS_UNIX
                                                                    ,
        QStringLiteral("pipe.bmp"), QStringLiteral("zero.bmp")
#endif
    };
    for (const QString &picture : pictures)
        QTest::addRow("picture %s", qPrintable(picture)) << pictureTest(m_dir, picture);
}

void HostileRunTest::runsToTheEnd()
{
    QFETCH(QString, path);
    GlobalModul shared;
    shared.TestFilePath = path;
    ScriptedDialogs dialogs;
    StubFrame frame;
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    auto *window = new frmTestForm(shared, dialogs, frame);
    area.addSubWindow(window);
    QVERIFY(window->Load());
    const RunState &state = window->runState();
    int results = 0;
    window->setResultPresenter([&results] { ++results; });

    // A test without questions has nothing to ask: Start leaves the window idle.
    const bool asks = state[RunState::QuestionCount].toIndex() >= 1;
    for (int run = 0; run < 2; ++run) {
        QAction *start = action(window, "mnuStart");
        QVERIFY(start && start->isEnabled());
        start->trigger();
        auto *next = window->findChild<QPushButton *>(QStringLiteral("cmdNext"));
        QVERIFY(next);
        // At most 50 questions are asked; give every one a digit, from "1" to "5" in turn.
        for (int q = 0; q < 60 && results == run; ++q) {
            QWidget *target
                = QApplication::focusWidget() ? QApplication::focusWidget() : window->widget();
            QTest::keyClick(target, char('1' + q % 5));
            if (next->isEnabled())
                next->click();
        }
        if (!asks) {
            QCOMPARE(results, 0);
            QVERIFY(start->isEnabled() && !next->isEnabled());
            continue;
        }
        QCOMPARE(results, run + 1);
        QVERIFY(state[RunState::RightCount].toDouble() >= 0);
        QVERIFY(state[RunState::RightCount].toDouble() <= state[RunState::AskCount].toDouble());
    }
    QVERIFY(dialogs.messages().isEmpty());
}

QTEST_MAIN(HostileRunTest)
#include "tst_hostile_run.moc"
