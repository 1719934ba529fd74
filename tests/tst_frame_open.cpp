// The frame's commands that open windows: a test through the file dialog, the catalogue, and
// further test windows for the catalogue.
#include "app/frmGlobal.h"
#include "core/GlobalModul.h"
#include "platform/Platform.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"

#include <QDir>
#include <QMdiArea>
#include <QtTest>

namespace {

// Runs the deletions that closed windows have only posted. A null receiver covers every object of
// this thread. Without this call a QPointer or a sub-window count checked right after a close
// could still see a window that is waiting to be deleted.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Both questions are defaults, so the title is all that tells one sample from another. The cases
// read it back through test().TestTitle to learn which file a window loaded.
Fixtures::Test sampleTest(const QString &title)
{
    Fixtures::Test test;
    test.title = title;
    test.questions = { Fixtures::Question(), Fixtures::Question() };
    return test;
}

} // namespace

// The test files are written once, while each case gets a new frame over the same state and
// scripted dialogs. A case queues the answers first, triggers a command and then reads the
// recorded calls, the state and the list of child windows.
class FrameOpenTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void unreadableChoiceIsReported_data();
    void unreadableChoiceIsReported();
    void cancelChangesNothing();
    void openWindowIsBroughtToFrontWithItsTest();
    void closedWindowIsLoadedAfresh();
    void failedLoadShowsNoWindow();
    void oneCatalogue();
    void catalogueOpensFurtherTestWindows();
    void catalogueCancelKeepsTestsOpen();

private:
    void open(const QString &path);

    QTemporaryDir m_dir;
    QString m_first;
    QString m_second;
    QString m_broken;
    // The frame works on this very object: a path set here after the frame is built is the one
    // openNewTestWindow loads. The state and the dialogs must outlive the frame, which cleanup
    // deletes first.
    GlobalModul m_state;
    ScriptedDialogs m_dialogs;
    frmGlobal *m_frame = nullptr;
};

void FrameOpenTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The catalogue reads and may write its list file in the data folder: keep it in ours.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("data"))));
    // Set before init builds the first frame, so no catalogue can look for its list in the user's
    // own data folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    m_first = Fixtures::writeFile(m_dir, QStringLiteral("первый.tst"),
        Fixtures::testFile(sampleTest(QStringLiteral("Физика"))));
    m_second = Fixtures::writeFile(m_dir, QStringLiteral("второй.tst"),
        Fixtures::testFile(sampleTest(QStringLiteral("Химия"))));
    // A title and nothing else: the file opens, the loader gives up.
    m_broken = Fixtures::writeFile(
        m_dir, QStringLiteral("обрыв.tst"), Fixtures::cp1251(QStringLiteral("\"Обрыв\"\r\n")));
}

void FrameOpenTest::init()
{
    // Assigned in place, which clears the TestFilePath left by the case before.
    m_state = GlobalModul();
    m_dialogs.clear();
    m_frame = new frmGlobal(m_state, m_dialogs);
    m_frame->resize(1000, 800);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
}

void FrameOpenTest::cleanup()
{
    delete m_frame;
    m_frame = nullptr;
    // Deletions still pending are run here, so that none of them falls into the next case.
    flushDeletes();
}

// The answer must be in the queue before the trigger, because the command asks for the file while
// trigger() is still running. An empty path plays the part of a cancelled dialog.
void FrameOpenTest::open(const QString &path)
{
    m_dialogs.files.enqueue(path);
    m_frame->findChild<QAction *>(QStringLiteral("mnuOpen"))->trigger();
}

void FrameOpenTest::unreadableChoiceIsReported_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("нет такого.tst"));
    QTest::newRow("folder") << m_dir.path();
    // The backslash has to come back unchanged in the message, so a path converted to forward
    // slashes before it is reported fails this row.
    QTest::newRow("name as typed") << QStringLiteral("нет\\такого.tst");
}

void FrameOpenTest::unreadableChoiceIsReported()
{
    QFETCH(QString, path);
    // A recognisable earlier value, which shows whether a refused choice overwrites the path.
    m_state.TestFilePath = QStringLiteral("прежний.tst");
    open(path);

    // Two calls in this order: the file dialog, then the warning. The size is checked first
    // because at() must not be given an index past the end.
    QCOMPARE(m_dialogs.calls.size(), 2);
    QCOMPARE(m_dialogs.calls.at(0).kind, ScriptedDialogs::Kind::OpenFile);
    QCOMPARE(m_dialogs.calls.at(0).text, QStringLiteral("Файлы тестов (*.tst)|*.tst|"));
    const ScriptedDialogs::Call &box = m_dialogs.calls.at(1);
    QCOMPARE(box.kind, ScriptedDialogs::Kind::Message);
    QCOMPARE(box.text, QStringLiteral("Файл: ") + path + QStringLiteral(" не существует!"));
    QCOMPARE(box.title, QStringLiteral("Открытие файла"));
    QCOMPARE(box.icon, DialogServices::Icon::Warning);
    QCOMPARE(box.buttons, DialogServices::Buttons::Ok);

    QCOMPARE(m_state.TestFilePath, QStringLiteral("прежний.tst"));
    QVERIFY(!m_frame->testForm());
    QVERIFY(m_frame->mdiArea()->subWindowList().isEmpty());
    // The dialog starts in the program's own folder.
    QCOMPARE(QDir::currentPath(), QDir(Platform::executableDirectory()).path());
}

void FrameOpenTest::cancelChangesNothing()
{
    open(m_first);
    // A QPointer becomes null when its window is destroyed, so the comparison further down also
    // proves that the window was not replaced.
    QPointer<frmTestForm> window = m_frame->testForm();
    QVERIFY(window);
    // Forgets the first opening, so the single call counted below is the cancelled dialog.
    m_dialogs.calls.clear();

    open(QString());
    QCOMPARE(m_dialogs.calls.size(), 1);
    QCOMPARE(m_state.TestFilePath, m_first);
    QCOMPARE(m_frame->testForm(), window.data());
    QCOMPARE(window->test().TestTitle, QStringLiteral("Физика"));
}

void FrameOpenTest::openWindowIsBroughtToFrontWithItsTest()
{
    open(m_first);
    QPointer<frmTestForm> window = m_frame->testForm();
    QVERIFY(window);
    QCOMPARE(window->test().TestTitle, QStringLiteral("Физика"));

    // Another child in front of it first.
    m_frame->openNewTestWindow();
    // The path still names the first file, so both windows hold the same test, but only the first
    // of them is testForm().
    QCOMPARE(m_frame->mdiArea()->subWindowList().size(), 2);
    QVERIFY(m_frame->mdiArea()->currentSubWindow() != window);

    open(m_second);
    QCOMPARE(m_frame->testForm(), window.data());
    // Choosing a file while the window is open only brings that window forward. The state takes
    // the new path, yet the window keeps the test it had and the count stays at two.
    QCOMPARE(window->test().TestTitle, QStringLiteral("Физика"));
    QCOMPARE(m_state.TestFilePath, m_second);
    QCOMPARE(m_frame->mdiArea()->subWindowList().size(), 2);
    QCOMPARE(m_frame->mdiArea()->currentSubWindow(), window.data());
    QVERIFY(m_dialogs.messages().isEmpty());
}

void FrameOpenTest::closedWindowIsLoadedAfresh()
{
    open(m_first);
    QPointer<frmTestForm> old = m_frame->testForm();
    QVERIFY(old);
    old->close();
    // The closed window goes away only here. After that testForm() is null as well, and the next
    // open has to build a window and load the second file.
    flushDeletes();
    QVERIFY(!old);
    QVERIFY(!m_frame->testForm());

    open(m_second);
    QVERIFY(m_frame->testForm());
    QCOMPARE(m_frame->testForm()->test().TestTitle, QStringLiteral("Химия"));
    QCOMPARE(m_frame->mdiArea()->subWindowList().size(), 1);
}

void FrameOpenTest::failedLoadShowsNoWindow()
{
    open(m_broken);
    // The loader's own message, and only that one.
    QCOMPARE(m_dialogs.messages().size(), 1);
    QVERIFY(m_dialogs.messages().at(0).title != QStringLiteral("Открытие файла"));
    flushDeletes();
    QVERIFY(!m_frame->testForm());
    QVERIFY(m_frame->mdiArea()->subWindowList().isEmpty());
    // Unlike a choice that cannot be read, which keeps the former path, a file that opens but
    // fails to load leaves its own path in the state.
    QCOMPARE(m_state.TestFilePath, m_broken);

    // The program goes on: the next good file opens.
    open(m_first);
    QVERIFY(m_frame->testForm());
    QCOMPARE(m_frame->testForm()->test().TestTitle, QStringLiteral("Физика"));
}

void FrameOpenTest::oneCatalogue()
{
    QAction *command = m_frame->findChild<QAction *>(QStringLiteral("mnuSpisok"));
    QVERIFY(command);
    command->trigger();
    QPointer<frmSpisok> catalogue = m_frame->catalogue();
    QVERIFY(catalogue);

    open(m_first);
    QCOMPARE(m_frame->mdiArea()->currentSubWindow(), m_frame->testForm());

    command->trigger();
    QCOMPARE(m_frame->catalogue(), catalogue.data());
    QCOMPARE(m_frame->mdiArea()->currentSubWindow(), catalogue.data());
    // One test window and one catalogue: the second trigger raised the existing catalogue and
    // added nothing.
    QCOMPARE(m_frame->mdiArea()->subWindowList().size(), 2);

    catalogue->close();
    flushDeletes();
    QVERIFY(!catalogue);
    command->trigger();
    QVERIFY(m_frame->catalogue());
}

void FrameOpenTest::catalogueOpensFurtherTestWindows()
{
    open(m_first);
    // openNewTestWindow asks for no file and takes the path from the state, so the path must be
    // set before the call.
    m_state.TestFilePath = m_second;
    m_frame->openNewTestWindow();
    m_frame->openNewTestWindow();
    QCOMPARE(m_frame->mdiArea()->subWindowList().size(), 3);
    // The two further windows do not replace testForm(), which remains the one opened through the
    // file dialog.
    QCOMPARE(m_frame->testForm()->test().TestTitle, QStringLiteral("Физика"));

    m_state.TestFilePath = m_broken;
    m_frame->openNewTestWindow();
    flushDeletes();
    // The window whose load failed is gone after the flush, which leaves the count at three.
    QCOMPARE(m_frame->mdiArea()->subWindowList().size(), 3);
}

void FrameOpenTest::catalogueCancelKeepsTestsOpen()
{
    open(m_first);
    QPointer<frmTestForm> test = m_frame->testForm();
    m_frame->findChild<QAction *>(QStringLiteral("mnuSpisok"))->trigger();
    QPointer<frmSpisok> catalogue = m_frame->catalogue();
    QVERIFY(test && catalogue);
    // The name answers the prompt of the add command. The new subject is an unsaved change, and
    // that is why closing asks a question below.
    m_dialogs.inputs.enqueue(QStringLiteral("Новый предмет"));
    catalogue->findChild<QAction *>(QStringLiteral("mnuAdd"))->trigger();
    m_dialogs.calls.clear();

    // Cancel at the catalogue's prompt: the frame stays, and so does the test in it.
    m_dialogs.answers.enqueue(DialogServices::Answer::Cancel);
    QVERIFY(!m_frame->close());
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(m_dialogs.messages().at(0).buttons, DialogServices::Buttons::YesNoCancel);
    flushDeletes();
    QVERIFY(test && test->isVisible());
    QVERIFY(catalogue && catalogue->isVisible());

    // No: everything closes, the test window without a question.
    m_dialogs.answers.enqueue(DialogServices::Answer::No);
    QVERIFY(m_frame->close());
    // The calls were not cleared between the two attempts: one question from the cancelled close
    // and one from this close make two.
    QCOMPARE(m_dialogs.messages().size(), 2);
    flushDeletes();
    QVERIFY(!test && !catalogue);
}

ERUDAN_TEST_MAIN(FrameOpenTest)
#include "tst_frame_open.moc"
