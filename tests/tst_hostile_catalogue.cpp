// Lists that read but hold what the editor never writes (positions naming no subject, empty and
// repeated names, records of missing files) are worked through in the real catalogue window:
// every subject selected, every test row selected, subjects and tests deleted, the list saved.
// Nothing may crash, and what is saved reads back.
#include "catalogue/CatalogueModel.h"
#include "catalogue/ListFile.h"
#include "catalogue/frmSpisok.h"
#include "core/FrameServices.h"
#include "core/GlobalModul.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/StubFrame.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QtTest>

using Fixtures::cp1251;
using Fixtures::listPath;
using Fixtures::readAll;

// Each row is a complete list file as raw bytes. They go to disk without passing through the
// program's own writer, which lets a row hold values that the writer would not produce.
class HostileCatalogueTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void workedThrough_data();
    void workedThrough();

private:
    QTemporaryDir m_tests;
    QString m_test;
};

void HostileCatalogueTest::initTestCase()
{
    Fixtures::Test test;
    test.title = QStringLiteral("Тест");
    m_test = Fixtures::writeFile(m_tests, QStringLiteral("t.tst"), Fixtures::testFile(test));
}

// The bytes hold a subject count, the quoted names, a record count, and then a title, a path and a
// position for each record. The first row thus has two subjects and four records at positions -5,
// 999, 1 and 32767.
void HostileCatalogueTest::workedThrough_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray real = Fixtures::quotedLine(m_test);
    const QByteArray missing = Fixtures::quotedLine(m_tests.filePath(QStringLiteral("нет.tst")));
    const QByteArray title = Fixtures::quotedLine(QStringLiteral("Тест"));

    QTest::newRow("positions naming no subject") << "2\r\n\"A\"\r\n\"B\"\r\n4\r\n" + title + real
            + "-5\r\n" + title + real + "999\r\n" + title + real + "1\r\n" + title + real
            + "32767\r\n";
    QTest::newRow("empty and repeated names") << "4\r\n\"\"\r\n\"\"\r\n\"A\"\r\n\"A\"\r\n3\r\n"
            + title + real + "0\r\n" + title + real + "1\r\n" + title + missing + "3\r\n";
    // The names repeat after seven subjects (s % 7), while the records take the positions 0 to
    // 299, one each.
    QByteArray many = "300\r\n";
    for (int s = 0; s < 300; ++s)
        many += Fixtures::quotedLine(QStringLiteral("Предмет %1").arg(s % 7));
    many += "300\r\n";
    for (int i = 0; i < 300; ++i)
        many += title + real + QByteArray::number(i % 301) + "\r\n";
    QTest::newRow("many subjects and records") << many;
    QTest::newRow("records without a path")
        << QByteArray("1\r\n\"A\"\r\n2\r\n\"\"\r\n\"\"\r\n0\r\n\"X\"\r\n\"\"\r\n0\r\n");
}

void HostileCatalogueTest::workedThrough()
{
    QFETCH(QByteArray, bytes);
    QDir().mkpath(QFileInfo(listPath()).absolutePath());
    {
        // The inner block closes the file, so the bytes are on disk before Load reads them.
        // Truncate removes what a longer list from the row before would leave at the end.
        QFile f(listPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    GlobalModul state;
    ScriptedDialogs dialogs;
    StubFrame frame;
    // Declared after the state, dialogs and frame, so it is destroyed before them and takes the
    // window along if a check returns early.
    QMdiArea area;
    area.resize(1000, 750);
    area.show();
    auto *window = new frmSpisok(state, dialogs, frame);
    area.addSubWindow(window);
    QVERIFY(window->Load());
    QVERIFY(window->model().SubjectCount >= 1);

    auto *subjects = window->findChild<QListWidget *>(QStringLiteral("lstPredmet"));
    auto *tests = window->findChild<QListWidget *>(QStringLiteral("lstTest"));
    QVERIFY(subjects && tests);
    for (int s = 0; s < subjects->count(); ++s) {
        subjects->setCurrentRow(s);
        // The count is read anew for each subject, because the test list follows the selected
        // subject.
        for (int t = 0; t < tests->count(); ++t) {
            tests->setCurrentRow(t);
            QVERIFY(window->NumTestInSpisok() >= 1);
        }
    }
    // Delete every test that can be reached and then every subject but the first; Yes to all.
    for (int i = 0; i < 400; ++i)
        dialogs.answers.enqueue(DialogServices::Answer::Yes);
    auto *delTest = window->findChild<QAction *>(QStringLiteral("mnuDelTest"));
    auto *delSubject = window->findChild<QAction *>(QStringLiteral("mnuDel"));
    QVERIFY(delTest && delSubject);
    // Goes from the last subject to the first, so a deletion does not shift the rows still to be
    // visited.
    for (int s = subjects->count() - 1; s >= 0; --s) {
        subjects->setCurrentRow(s);
        // Row 0 is deleted again and again as the rest move up. The guard ends the loop after 400
        // turns if a deletion leaves its row in place, so the test cannot hang here.
        for (int guard = 0; tests->count() > 0 && guard < 400; ++guard) {
            tests->setCurrentRow(0);
            delTest->trigger();
        }
        if (s > 0)
            delSubject->trigger();
    }
    auto *save = window->findChild<QAction *>(QStringLiteral("mnuSave"));
    QVERIFY(save);
    save->trigger();

    // What was saved reads back whole.
    QFile f(listPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    CatalogueModel back;
    // A separate model is filled from the saved bytes alone, so the counts compared below come
    // from the file and not from the window's memory.
    ListFile list(back, state, dialogs);
    QVERIFY(list.readBytes(f.readAll()));
    QCOMPARE(back.SubjectCount, window->model().SubjectCount);
    QCOMPARE(back.testCount(), window->model().testCount());
    // The window goes first, while the state, dialogs and frame it was given still exist.
    delete window;
}

ERUDAN_TEST_MAIN(HostileCatalogueTest)

#include "tst_hostile_catalogue.moc"
