// The exam mode: the teacher's password as it is kept and checked, the machine's settings alone
// deciding, what asks for the password, a left run locked with its time standing still and its
// leaves recorded, and what does not open or change during an exam.
#include "about/frmAbout.h"
#include "app/frmGlobal.h"
#include "catalogue/frmSpisok.h"
#include "core/GlobalModul.h"
#include "journal/RunProgress.h"
#include "journal/RunRecorder.h"
#include "platform/ExamPassword.h"
#include "platform/ExamSettings.h"
#include "platform/KeyboardLock.h"
#include "runner/ExamGuard.h"
#include "support/Fixtures.h"
#include "support/ProgramSettings.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFormHarness.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

const QString Teacher = QStringLiteral("ключ");
// "ключ" with the salt "0123456789abcdef" and 100,000 rounds, as Python's hashlib.pbkdf2_hmac
// makes it.
const QString KnownValue = QStringLiteral("pbkdf2-sha256$100000$MDEyMzQ1Njc4OWFiY2RlZg==$"
                                          "A9K729R6Dw5M2nYjn6WBqM5F/sRpO5XPJoZUsEE/7pM=");

// The guard the frame gets in the exam mode, with the password compared as text: PBKDF2 itself
// is tried on its own below.
ExamGuard examGuard(DialogServices &dialogs)
{
    return ExamGuard(dialogs, [](const QString &typed) { return typed == Teacher; });
}

// What a recorder hands the journal, in memory: the records and the progress lines.
class MemorySink final : public JournalSink
{
public:
    struct Progress final : JournalProgress
    {
        explicit Progress(MemorySink &sink)
            : m_sink(sink)
        { }
        void questionShown(int, const AnswerOrder &) override { }
        void answered(const JournalAnswer &, bool) override { }
        void left() override { m_sink.lines.append(QStringLiteral("L")); }
        void cameBack(int seconds) override
        {
            m_sink.lines.append(QStringLiteral("B %1").arg(seconds));
        }
        void recorded() override { }
        bool recordBeside(const JournalRecord &) override { return true; }
        MemorySink &m_sink;
    };
    JournalWrite write(const JournalRecord &record) override
    {
        records.append(record);
        return { true, {}, {}, {}, false };
    }
    std::unique_ptr<JournalProgress> begin(const JournalRecord &) override
    {
        return std::make_unique<Progress>(*this);
    }
    QList<JournalRecord> records;
    QStringList lines;
};

Fixtures::Test timedTest()
{
    Fixtures::Test t;
    t.questions = { Fixtures::Question(), Fixtures::Question(), Fixtures::Question() };
    t.timeLimit = 30;
    return t;
}

// The frame in the exam mode, shown, with scripted dialogs.
struct ExamFrame
{
    GlobalModul state;
    ScriptedDialogs dialogs;
    frmGlobal frame { state, dialogs };
    ExamFrame()
    {
        frame.setExamGuard(examGuard(dialogs));
        frame.show();
    }
};

void tick(frmTestForm *form)
{
    QVERIFY(QMetaObject::invokeMethod(
        form->findChild<QTimer *>(QStringLiteral("tmrTimer")), "timeout"));
}

// Types a password into the lock screen's field and presses Enter. Qt Test types Latin-1 only.
void enter(QLineEdit *field, const QString &typed)
{
    field->insert(typed);
    QTest::keyClick(field, Qt::Key_Return);
}

double timeLeft(TestFormHarness &h)
{
    return h.run()[RunState::TimeLeft].toDouble();
}

} // namespace

class ExamTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void passwordValues_data();
    void passwordValues();
    void newValuesAreSalted();
    void hashPasswordCommand_data();
    void hashPasswordCommand();
    void onlyTheMachineSetsTheMode();
    void refusalToStart_data();
    void refusalToStart();
    void swallowedKeys_data();
    void swallowedKeys();
#ifdef Q_OS_WIN
    void hookSwallowsSwitchKeys();
#endif
    void whatAsksThePassword_data();
    void whatAsksThePassword();
    void leftRunStandsStillUntilTheTeacher();
    void leavesGoIntoTheRecordAndTheProgress();
    void progressFileKeepsLeaves();
    void frameAsksBeforeEnding();
    void nothingOpensDuringARun();
    void noSecondRunBeside();
    void catalogueIsReadOnly();
};

void ExamTest::passwordValues_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("wellFormed");
    QTest::addColumn<bool>("verifies");
    const QString salt = QStringLiteral("MDEyMzQ1Njc4OWFiY2RlZg==");
    const QString key = QStringLiteral("A9K729R6Dw5M2nYjn6WBqM5F/sRpO5XPJoZUsEE/7pM=");
    QTest::newRow("the teacher's") << KnownValue << Teacher << true << true;
    QTest::newRow("blanks around the value") << " " + KnownValue + " " << Teacher << true << true;
    QTest::newRow("another password") << KnownValue << "Ключ" << true << false;
    QTest::newRow("nothing typed") << KnownValue << "" << true << false;
    QTest::newRow("not set") << "" << Teacher << false << false;
    QTest::newRow("the password itself") << Teacher << Teacher << false << false;
    QTest::newRow("another scheme")
        << "pbkdf2-sha1$100000$" + salt + "$" + key << Teacher << false << false;
    QTest::newRow("too few rounds")
        << "pbkdf2-sha256$99999$" + salt + "$" + key << Teacher << false << false;
    QTest::newRow("rounds without end")
        << "pbkdf2-sha256$2000000000$" + salt + "$" + key << Teacher << false << false;
    QTest::newRow("rounds not a number")
        << "pbkdf2-sha256$1e6$" + salt + "$" + key << Teacher << false << false;
    QTest::newRow("salt not base64")
        << "pbkdf2-sha256$100000$MDEy*zQ1$" + key << Teacher << false << false;
    QTest::newRow("salt too short")
        << "pbkdf2-sha256$100000$MDEy$" + key << Teacher << false << false;
    QTest::newRow("key cut short")
        << "pbkdf2-sha256$100000$" + salt + "$" + key.left(20) << Teacher << false << false;
    QTest::newRow("a part more") << KnownValue + "$" << Teacher << false << false;
}

void ExamTest::passwordValues()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, wellFormed);
    QFETCH(bool, verifies);
    QCOMPARE(ExamPassword::isWellFormed(stored), wellFormed);
    QCOMPARE(ExamPassword::verify(stored, typed), verifies);
}

void ExamTest::newValuesAreSalted()
{
    QCOMPARE(ExamPassword::hash(Teacher, "0123456789abcdef", 100000), KnownValue);
    const QString first = ExamPassword::hash(Teacher);
    const QString second = ExamPassword::hash(Teacher);
    QVERIFY(first.startsWith("pbkdf2-sha256$200000$"));
    QVERIFY(first != second);
    QVERIFY(!first.contains(Teacher));
    QVERIFY(ExamPassword::verify(first, Teacher));
    QVERIFY(ExamPassword::verify(second, Teacher));
    QVERIFY(!ExamPassword::verify(first, "ключи"));
}

void ExamTest::hashPasswordCommand_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("password"); // what the printed value verifies; empty: none
    QTest::newRow("a line") << QByteArray("ключ\n") << 0 << Teacher;
    QTest::newRow("a Windows line end") << QByteArray("ключ\r\n") << 0 << Teacher;
    QTest::newRow("no line end") << QByteArray("ключ") << 0 << Teacher;
    QTest::newRow("only the first line") << QByteArray("ключ\nдругой\n") << 0 << Teacher;
    QTest::newRow("an empty line") << QByteArray("\n") << 2 << QString();
    QTest::newRow("nothing") << QByteArray() << 2 << QString();
}

void ExamTest::hashPasswordCommand()
{
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QString, password);
    QProcess tool;
    tool.start(QStringLiteral(ERUDAN_BINARY_DIR "/erudan-journal" ERUDAN_EXE_SUFFIX),
        { QStringLiteral("--hash-password") });
    QVERIFY(tool.waitForStarted());
    tool.write(input);
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), status);
#ifdef Q_OS_WIN
    QSKIP("under Wine what a windowed program writes does not reach the pipe whole");
#endif
    const QString out = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    if (password.isEmpty()) {
        QCOMPARE(out, QString());
        QVERIFY2(err.contains("пароль не введён"), qPrintable(err));
        return;
    }
    QVERIFY(out.startsWith("pbkdf2-sha256$200000$"));
    QVERIFY(ExamPassword::verify(out, password));
    QVERIFY(!out.contains(password) && !err.contains(password));
}

void ExamTest::onlyTheMachineSetsTheMode()
{
    const QString value = ExamPassword::hash(Teacher, "0123456789abcdef", 100000);
    // A student's own settings switch nothing on and nothing off.
    writeProgramSetting(QSettings::UserScope, "Exam/Enabled", "true");
    writeProgramSetting(QSettings::UserScope, "Exam/Password", value);
    QCOMPARE(ExamSettings::machine().enabled, false);
    QCOMPARE(ExamSettings::machine().password, QString());

    writeProgramSetting(QSettings::SystemScope, "Exam/Enabled", "true");
    writeProgramSetting(QSettings::SystemScope, "Exam/Password", value);
    writeProgramSetting(QSettings::UserScope, "Exam/Enabled", "false");
    writeProgramSetting(
        QSettings::UserScope, "Exam/Password", "pbkdf2-sha256$100000$MDEyMzQ1Njc4$AAAA");
    QCOMPARE(ExamSettings::machine().enabled, true);
    QCOMPARE(ExamSettings::machine().password, value);

#ifndef Q_OS_WIN
    // The machine-wide folder named by XDG_CONFIG_DIRS, which a student may set for themselves,
    // switches the exam off; the system's own file still switches it on, with its password.
    QTemporaryDir etc;
    const QString systemFile = etc.filePath("erudan.conf");
    {
        QSettings system(systemFile, QSettings::IniFormat);
        system.setValue("Exam/Enabled", "yes");
        system.setValue("Exam/Password", KnownValue);
    }
    writeProgramSetting(QSettings::SystemScope, "Exam/Enabled", "false");
    QCOMPARE(ExamSettings::machine(systemFile).enabled, true);
    QCOMPARE(ExamSettings::machine(systemFile).password, KnownValue);
#endif

    for (const char *key : { "Exam/Enabled", "Exam/Password" }) {
        writeProgramSetting(QSettings::SystemScope, QLatin1String(key), QVariant());
        writeProgramSetting(QSettings::UserScope, QLatin1String(key), QVariant());
    }
}

void ExamTest::refusalToStart_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<QString>("says"); // empty: starts
    QTest::newRow("off, on Wayland") << false << ""
                                     << "wayland" << true << "";
    QTest::newRow("on X11") << true << KnownValue << "xcb" << false << "";
    QTest::newRow("on Windows") << true << KnownValue << "windows" << false << "";
    QTest::newRow("no password") << true << ""
                                 << "xcb" << false << "пароль учителя не задан";
    QTest::newRow("a bad password value") << true << "pbkdf2-sha256$10$x$y"
                                          << "xcb" << false << "пароль учителя не задан";
    QTest::newRow("Wayland") << true << KnownValue << "wayland" << true << "нужен сеанс X11";
    QTest::newRow("X11 inside a Wayland session")
        << true << KnownValue << "xcb" << true << "нужен сеанс X11";
    // Qt's own -platform option or QT_QPA_PLATFORM, which any student may give.
    for (const char *platform : { "offscreen", "vnc", "minimal", "linuxfb", "eglfs", "" })
        QTest::newRow(qPrintable(QStringLiteral("-platform «%1»").arg(QLatin1String(platform))))
            << true << KnownValue << platform << false << "только на экране компьютера";
    QTest::newRow("off, offscreen") << false << ""
                                    << "offscreen" << false << "";
}

void ExamTest::refusalToStart()
{
    QFETCH(bool, enabled);
    QFETCH(QString, password);
    QFETCH(QString, platform);
    QFETCH(bool, wayland);
    QFETCH(QString, says);
    const QString refusal = examRefusal({ enabled, password }, { platform, wayland });
    QCOMPARE(refusal.isEmpty(), says.isEmpty());
    QVERIFY2(refusal.contains(says), qPrintable(refusal));
}

void ExamTest::swallowedKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("swallowed");
    QTest::newRow("Alt+Tab") << 0x09 << true << false << true;
    QTest::newRow("Tab") << 0x09 << false << false << false;
    QTest::newRow("Alt+Esc") << 0x1B << true << false << true;
    QTest::newRow("Ctrl+Esc") << 0x1B << false << true << true;
    QTest::newRow("Esc") << 0x1B << false << false << false;
    QTest::newRow("left Windows key") << 0x5B << false << false << true;
    QTest::newRow("right Windows key") << 0x5C << false << false << true;
    QTest::newRow("menu key") << 0x5D << false << false << true;
    QTest::newRow("Alt+F4, the program's own") << 0x73 << true << false << false;
    QTest::newRow("digit 1") << 0x31 << false << false << false;
}

void ExamTest::swallowedKeys()
{
    QFETCH(int, key);
    QFETCH(bool, alt);
    QFETCH(bool, ctrl);
    QFETCH(bool, swallowed);
    QCOMPARE(KeyboardLock::swallowsKey(key, alt, ctrl), swallowed);
}

#ifdef Q_OS_WIN
namespace {

void press(WORD key, bool down)
{
    INPUT input {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    QCOMPARE(SendInput(1, &input, sizeof input), UINT(1));
}

// Whether the system saw the key go down: a key the hook swallows never reaches its state.
bool seenDown(WORD key)
{
    QTest::qWait(100); // the hook runs while the thread that set it takes its messages
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

} // namespace

void ExamTest::hookSwallowsSwitchKeys()
{
    QWidget window;
    window.show();
    KeyboardLock lock;
    QVERIFY(lock.hold(window.windowHandle()));
    press(VK_LWIN, true);
    const bool windowsKeySeen = seenDown(VK_LWIN);
    press(VK_LWIN, false);
    press('A', true);
    const bool letterSeen = seenDown('A');
    press('A', false);
    lock.release();
    QVERIFY(!lock.isHeld());
    QVERIFY(letterSeen);
    QVERIFY(!windowsKeySeen);
}
#endif

void ExamTest::whatAsksThePassword_data()
{
    QTest::addColumn<bool>("exam");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("told"); // "Пароль неверен."
    using S = ExamGuard::Step;
    QTest::newRow("off: leaving") << false << int(S::LeaveProgram) << true << "" << true << 0 << 0;
    QTest::newRow("off: stopping") << false << int(S::StopRun) << true << "" << true << 0 << 0;
    QTest::newRow("leaving, right")
        << true << int(S::LeaveProgram) << false << Teacher << true << 1 << 0;
    QTest::newRow("leaving, wrong")
        << true << int(S::LeaveProgram) << false << "ключ " << false << 1 << 1;
    QTest::newRow("leaving, cancelled")
        << true << int(S::LeaveProgram) << false << "" << false << 1 << 0;
    QTest::newRow("closing the frame, wrong")
        << true << int(S::CloseFrame) << false << "1" << false << 1 << 1;
    QTest::newRow("closing a running test, right")
        << true << int(S::CloseTest) << true << Teacher << true << 1 << 0;
    QTest::newRow("closing a running test, wrong")
        << true << int(S::CloseTest) << true << "x" << false << 1 << 1;
    QTest::newRow("closing an idle test")
        << true << int(S::CloseTest) << false << "" << true << 0 << 0;
    QTest::newRow("stopping, wrong") << true << int(S::StopRun) << true << "x" << false << 1 << 1;
}

void ExamTest::whatAsksThePassword()
{
    QFETCH(bool, exam);
    QFETCH(int, step);
    QFETCH(bool, running);
    QFETCH(QString, typed);
    QFETCH(bool, allowed);
    QFETCH(int, asked);
    QFETCH(int, told);
    ScriptedDialogs dialogs;
    dialogs.passwords.enqueue(typed);
    ExamGuard guard = exam ? examGuard(dialogs) : ExamGuard();
    QCOMPARE(guard.allows(ExamGuard::Step(step), running), allowed);
    QCOMPARE(dialogs.passwordCalls().size(), asked);
    if (asked > 0)
        QCOMPARE(dialogs.passwordCalls().first().title, "Пароль учителя");
    QCOMPARE(dialogs.messages().size(), told);
    if (told > 0)
        QCOMPARE(dialogs.messages().first().text, "Пароль неверен.");
    {
        // A closing the teacher allowed as a whole asks nothing more for its parts.
        const ExamGuard::Granted granted(guard);
        QVERIFY(guard.allows(ExamGuard::Step(step), running));
    }
    QCOMPARE(dialogs.passwordCalls().size(), asked);
}

void ExamTest::leftRunStandsStillUntilTheTeacher()
{
    TestFormHarness h;
    ScriptedDialogs &dialogs = h.dialogs;
    ExamGuard guard = examGuard(dialogs);
    QVERIFY(h.open(timedTest()));
    h.form->setExamGuard(&guard);
    // Locking an idle test does nothing: there is no run to leave.
    h.form->lockForLeave();
    QVERIFY(!h.form->isLocked());

    h.action("mnuStart")->trigger();
    tick(h.form);
    tick(h.form);
    QCOMPARE(timeLeft(h), 28.0);
    h.form->lockForLeave();
    QVERIFY(h.form->isLocked());
    auto *screen = h.child<QWidget>("examLockScreen");
    QVERIFY(screen->isVisible());
    QCOMPARE(h.child<QLabel>("lblLocked")->text(), "Тест приостановлен. Позовите учителя.");
    QCOMPARE(screen->geometry(), h.form->widget()->rect());

    // The time stands still, Enter and the digits reach no answer, and the question stays.
    for (int i = 0; i < 40; ++i)
        tick(h.form);
    QCOMPARE(timeLeft(h), 28.0);
    QTest::keyClick(h.child<QWidget>("optNum1"), Qt::Key_2);
    QTest::keyClick(h.child<QWidget>("optNum0"), Qt::Key_Return);
    QCOMPARE(h.run()[RunState::QuestionNumber].toDouble(), 1.0);
    QVERIFY(!h.child<QRadioButton>("optNum1")->isChecked());

    auto *field = h.child<QLineEdit>("txtPassword");
    QCOMPARE(field->echoMode(), QLineEdit::Password);
    enter(field, "ключи");
    QVERIFY(h.form->isLocked());
    QCOMPARE(h.child<QLabel>("lblRefused")->text(), "Пароль неверен.");
    QCOMPARE(field->text(), QString());

    enter(field, Teacher); // opens the test, and answers nothing
    QVERIFY(!h.form->isLocked());
    QVERIFY(!screen->isVisible());
    QCOMPARE(h.run()[RunState::QuestionNumber].toDouble(), 1.0);
    tick(h.form);
    QCOMPARE(timeLeft(h), 27.0);
    QVERIFY(dialogs.calls.isEmpty()); // the lock screen asks no box
}

void ExamTest::leavesGoIntoTheRecordAndTheProgress()
{
    MemorySink sink;
    TestFormHarness h;
    h.journal = { &sink, nullptr };
    ExamGuard guard = examGuard(h.dialogs);
    QVERIFY(h.open(timedTest()));
    h.form->setExamGuard(&guard);
    qint64 now = 0;
    h.form->setLeaveClock([&now] { return now; });
    QSignalSpy running(h.form, &frmTestForm::runInProgressChanged);

    h.action("mnuStart")->trigger();
    QCOMPARE(running.size(), 1);
    now = 1000;
    h.form->lockForLeave();
    now = 2000;
    h.form->lockForLeave(); // the same leave: the test is locked already
    now = 13500;
    enter(h.child<QLineEdit>("txtPassword"), Teacher);
    now = 20000;
    h.form->lockForLeave();
    now = 27999;
    // Stopping a locked run with the teacher's password ends its leave too.
    h.dialogs.passwords.enqueue(Teacher);
    h.action("mnuStop")->trigger();
    QCOMPARE(running.size(), 2);
    QVERIFY(!h.form->isLocked());

    QCOMPARE(sink.lines, QStringList({ "L", "B 12", "L", "B 7" }));
    QCOMPARE(sink.records.size(), 1);
    QCOMPARE(sink.records[0].ending, RunEnding::Stopped);
    QCOMPARE(sink.records[0].leaves, 2);
    QCOMPARE(sink.records[0].secondsAway, 19);

    // A new run begins with no leave.
    h.action("mnuStart")->trigger();
    h.dialogs.passwords.enqueue(Teacher);
    h.action("mnuStop")->trigger();
    QCOMPARE(sink.records.size(), 2);
    QCOMPARE(sink.records[1].leaves, 0);
    QCOMPARE(sink.records[1].secondsAway, 0);
}

void ExamTest::progressFileKeepsLeaves()
{
    JournalRecord begun;
    begun.started = QDateTime::currentDateTime();
    begun.ended = begun.started;
    begun.computer = "PC";
    begun.login = "u";
    begun.testTitle = "Тест";
    begun.testFile = "/t.tst";
    begun.sha256 = QString(64, QLatin1Char('a'));
    begun.asked = 3;
    begun.grade = 2;
    begun.ending = RunEnding::Interrupted;
    QTemporaryDir folder;
    auto progress = RunProgress::begin(folder.path(), begun);
    QVERIFY(progress);
    progress->questionShown(2, AnswerOrder {});
    progress->left();
    progress->cameBack(12);
    progress->left(); // killed while locked: the leave counts, its time is unknown
    QFile file(QDir(folder.path()).filePath(QDir(folder.path()).entryList({ "*.run" }).value(0)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    JournalRecord r;
    QVERIFY(RunProgress::recordOf(file.readAll(), QDateTime::currentDateTime(), r));
    QCOMPARE(r.leaves, 2);
    QCOMPARE(r.secondsAway, 12);
    QCOMPARE(r.answers.size(), 1);
}

void ExamTest::frameAsksBeforeEnding()
{
    ExamFrame f;
    ScriptedDialogs &dialogs = f.dialogs;
    frmGlobal &frame = f.frame;
    int ended = 0;
    frame.setEndProgram([&ended] { ++ended; });
    QAction *exit = frame.findChild<QAction *>("mnuExit");

    dialogs.passwords.enqueue("");
    exit->trigger();
    dialogs.passwords.enqueue("ключ1");
    exit->trigger();
    QCOMPARE(ended, 0);
    QVERIFY(!frame.close()); // the window manager's close, Alt+F4: no password typed
    QVERIFY(frame.isVisible());
    QCOMPARE(dialogs.passwordCalls().size(), 3);
    QCOMPARE(dialogs.messages().size(), 1);

    dialogs.passwords.enqueue(Teacher);
    exit->trigger();
    QCOMPARE(ended, 1);
    dialogs.passwords.enqueue(Teacher);
    QVERIFY(frame.close());
}

void ExamTest::nothingOpensDuringARun()
{
    ExamFrame f;
    ScriptedDialogs &dialogs = f.dialogs;
    frmGlobal &frame = f.frame;
    QTemporaryDir dir;
    dialogs.files.enqueue(Fixtures::writeFile(dir, "t.tst", Fixtures::testFile(timedTest())));
    frame.openTest();
    frmTestForm *test = frame.testForm();
    QVERIFY(test);
    test->findChild<QAction *>("mnuStart")->trigger();
    QVERIFY(frame.anyRunInProgress());
    for (const char *name : { "mnuOpen", "mnuSpisok", "mnuAbout" })
        QVERIFY2(!frame.findChild<QAction *>(name)->isEnabled(), name);

    dialogs.calls.clear();
    frame.openCatalogue();
    frame.showAbout();
    test->findChild<QAction *>("mnuAbout")->trigger();
    frame.openTest();
    frame.openNewTestWindow();
    QVERIFY(!frame.catalogue());
    QVERIFY(!frmAbout::instance());
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);
    QCOMPARE(dialogs.calls.size(), 5);
    for (const ScriptedDialogs::Call &c : dialogs.calls)
        QCOMPARE(c.text, "Во время контрольной другие окна не открываются.");

    // The program losing the focus locks the run; closing the test then asks the password.
    frame.lockRunsLeft();
    QVERIFY(test->isLocked());
    dialogs.passwords.enqueue("x");
    QVERIFY(!test->close());
    QVERIFY(test->runInProgress());
    dialogs.passwords.enqueue(Teacher);
    QVERIFY(test->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QVERIFY(!frame.anyRunInProgress());
    for (const char *name : { "mnuOpen", "mnuSpisok", "mnuAbout" })
        QVERIFY2(frame.findChild<QAction *>(name)->isEnabled(), name);
}

void ExamTest::noSecondRunBeside()
{
    // Two windows of the test opened before the run: the second starts nothing while the first
    // runs, and starts once it has ended.
    ExamFrame f;
    QTemporaryDir dir;
    const QString path = Fixtures::writeFile(dir, "t.tst", Fixtures::testFile(timedTest()));
    f.dialogs.files.enqueue(path);
    f.frame.openTest();
    f.frame.openNewTestWindow();
    const QList<QMdiSubWindow *> children = f.frame.mdiArea()->subWindowList();
    QCOMPARE(children.size(), 2);
    auto *first = qobject_cast<frmTestForm *>(children[0]);
    auto *second = qobject_cast<frmTestForm *>(children[1]);
    QVERIFY(first && second);
    first->findChild<QAction *>("mnuStart")->trigger();
    QVERIFY(first->runInProgress());
    f.dialogs.calls.clear();
    second->findChild<QAction *>("mnuStart")->trigger();
    QVERIFY(!second->runInProgress());
    QCOMPARE(f.dialogs.calls.size(), 1);
    QCOMPARE(f.dialogs.calls[0].text, "Во время контрольной второй тест не запускается.");

    f.dialogs.passwords.enqueue(Teacher);
    first->findChild<QAction *>("mnuStop")->trigger();
    QVERIFY(!first->runInProgress());
    second->findChild<QAction *>("mnuStart")->trigger();
    QVERIFY(second->runInProgress());
}

void ExamTest::catalogueIsReadOnly()
{
    ExamFrame f;
    ScriptedDialogs &dialogs = f.dialogs;
    frmGlobal &frame = f.frame;
    frame.openCatalogue();
    frmSpisok *spisok = frame.catalogue();
    QVERIFY(spisok);
    QVERIFY(spisok->isReadOnly());
    for (const char *name : { "mnuSave", "mnuAdd", "mnuDel", "mnuRename", "mnuAddTest",
             "mnuDelTest", "mnuPopupAddPredmet", "mnuPopupDeletePredmet", "mnuPopupRenamePredmet",
             "mnuPopupAddTest", "mnuPopupDeleteTest" })
        QVERIFY2(!spisok->findChild<QAction *>(name)->isEnabled(), name);
    QVERIFY(!spisok->findChild<QWidget *>("cmdSave")->isEnabled());
    // The commands are refused when run all the same: the menu shortcuts, the Delete key.
    const int subjects = spisok->model().SubjectCount;
    const int tests = spisok->model().testCount();
    auto *subjectsList = spisok->findChild<QListWidget *>("lstPredmet");
    subjectsList->setCurrentRow(subjectsList->count() - 1);
    for (QListWidget *list : { subjectsList, spisok->findChild<QListWidget *>("lstTest") }) {
        QTest::keyClick(list, Qt::Key_Delete);
    }
    spisok->findChild<QAction *>("mnuAdd")->activate(QAction::Trigger);
    QCOMPARE(spisok->model().SubjectCount, subjects);
    QCOMPARE(spisok->model().testCount(), tests);
    QCOMPARE(spisok->model().ListChanged, 0);
    QVERIFY(dialogs.calls.isEmpty());
    QVERIFY(spisok->close()); // nothing to save, nothing asked
    QVERIFY(dialogs.calls.isEmpty());
}

ERUDAN_TEST_MAIN(ExamTest)
#include "tst_exam.moc"
