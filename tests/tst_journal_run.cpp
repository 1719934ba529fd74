// Every run that starts leaves one record in the journal, whichever way it ends, with what the
// teacher needs and never the password; the student's name only when asked for; a journal
// folder that cannot be written changes nothing of the run.
#include "app/frmGlobal.h"
#include "journal/JournalFile.h"
#include "journal/JournalFolder.h"
#include "platform/UserNames.h"
#include "runner/frmStudent.h"
#include "support/TestFormHarness.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

// A copy of the locked sample test (password "flora", five of seven questions asked).
const QString LockedTest = QStringLiteral(ERUDAN_SOURCE_DIR "/tests/data/journal/locked.tst");
// everyEnding compares this as text with the sha256 of the record, so the case of the hex digits
// counts too.
const QString LockedSha
    = QStringLiteral("63ffee4f7b6b56f357e162f583cd0867e630112ebf908f1db383bfb4c0d7d8d3");

// Sets one journal setting in the user's native "erudan" store. An invalid QVariant takes the key
// out altogether, so the program meets it as never set; an empty string is valid and would be
// stored as a value.
void setJournal(const QString &key, const QVariant &value)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("erudan"),
        QStringLiteral("erudan"));
    if (value.isValid())
        s.setValue(key, value);
    else
        s.remove(key);
    // The change is written out at once, before a form that reads the settings is created.
    s.sync();
}

// Reads back all the journals of a folder. A line that cannot be read only gives a warning with
// the first reason, so a test notices a lost record by the number of entries it compares.
QList<JournalFile::Entry> recordsIn(const QString &folder)
{
    const JournalFile::Contents c = JournalFile::readFolder(folder);
    if (!c.skipped.isEmpty())
        qWarning("skipped: %s", qPrintable(c.skipped.first().reason));
    return c.entries;
}

// Everything in a folder, every file's bytes.
QByteArray allBytes(const QString &folder)
{
    QByteArray all;
    // Only plain files directly in the folder are read, without subfolders or hidden files. One
    // that does not open adds nothing, which is why the caller also checks that the result is not
    // empty.
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files)) {
        QFile file(f.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

// The frame's journal services, with the name dialog scripted.
struct FrameJournal
{
    Journal::FolderJournal sink;
    std::function<std::optional<Student>(const QStringList &)> dialog
        = [](const QStringList &) -> std::optional<Student> {
        qFatal("the name is asked only when the settings say so");
        return std::nullopt;
    };
    Journal::SettingsStudentPrompt prompt { [this](const QStringList &c) { return dialog(c); } };
    RunJournal services() { return { &sink, &prompt }; }
};

} // namespace

class JournalRunTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_journal;

    // Answers the question on screen right (R) or wrong (W) and presses Next; returns the
    // question's row in the file, and the answer chosen by its number in the file in `chosen`.
    static int answer(TestFormHarness &h, QChar step, int *chosen = nullptr)
    {
        const int row = h.run()[RunState::CurrentRow].toIndex();
        const int right = h.run().AnswerOrder[0];
        const int shown = int(h.form->test().param(row, TestFile::LastAnswerIndex)) + 1;
        const int pick = step == QLatin1Char('R') ? right : (right + 1) % shown;
        h.child<QRadioButton>(QStringLiteral("optNum%1").arg(pick))->setChecked(true);
        if (chosen)
            *chosen = h.run().AnswerOrder[size_t(pick + 1)];
        h.child<QPushButton>(QStringLiteral("cmdNext"))->click();
        return row;
    }

private Q_SLOTS:
    void init();
    void everyEnding_data();
    void everyEnding();
    void recordBeforeTheResultWindow();
    void hashOfTheBytesLoaded_data();
    void hashOfTheBytesLoaded();
    void noRunNoRecord();
    void titleBeyondTheWindowRecordedAsShown();
    void frameRecordsWhatItEnds_data();
    void frameRecordsWhatItEnds();
    void askedName_data();
    void askedName();
    void studentDialog_data();
    void studentDialog();
    void unwritableFolderFallsBack();
    void switchedOff();
    void nothingToAskAsksNoName();
};

void JournalRunTest::init()
{
    QVERIFY(m_journal.isValid());
    QDir(m_journal.path()).removeRecursively();
    QDir().mkpath(m_journal.path());
    QDir(Journal::journalDefaultFolder()).removeRecursively();
    for (const char *key : { "Journal/AskName", "Journal/Classes", "Journal/Enabled" })
        setJournal(QString::fromLatin1(key), QVariant());
    setJournal(QStringLiteral("Journal/Folder"), m_journal.path());
}

// Each letter of "answers" is one question, R or W. The grade is reckoned on the five questions
// asked, not on those answered: three right answers and then a closed window give 3, the same as a
// finished run with three right.
void JournalRunTest::everyEnding_data()
{
    QTest::addColumn<QString>("answers");
    QTest::addColumn<int>("ending");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("grade");
    QTest::newRow("finished") << "RWRRW" << int(RunEnding::Finished) << 3 << 3;
    QTest::newRow("finished, all right") << "RRRRR" << int(RunEnding::Finished) << 5 << 5;
    QTest::newRow("stopped") << "RW" << int(RunEnding::Stopped) << 1 << 2;
    QTest::newRow("test window closed") << "RRR" << int(RunEnding::Closed) << 3 << 3;
    QTest::newRow("program left") << "RRRR" << int(RunEnding::Left) << 4 << 4;
    QTest::newRow("closed before any answer") << "" << int(RunEnding::Closed) << 0 << 2;
}

void JournalRunTest::everyEnding()
{
    QFETCH(QString, answers);
    QFETCH(int, ending);
    QFETCH(int, right);
    QFETCH(int, grade);
    FrameJournal journal;
    TestFormHarness h;
    h.journal = journal.services();
    h.dialogs.answers.enqueue(DialogServices::Answer::Ok);
    QVERIFY(h.openPath(LockedTest));
    bool shown = false;
    h.form->setResultPresenter([&shown] { shown = true; });
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    h.action("mnuStart")->trigger();
    QList<int> wrong;
    QList<JournalAnswer> given;
    for (QChar step : answers) {
        int chosen = 0;
        const int row = answer(h, step, &chosen);
        if (step == QLatin1Char('W'))
            wrong.append(row);
        given.append({ row, chosen, 0 });
    }
    // The question on screen when the run ends otherwise was asked and not answered.
    if (RunEnding(ending) != RunEnding::Finished)
        given.append({ h.run()[RunState::CurrentRow].toIndex(), 0, 0 });
    switch (RunEnding(ending)) {
    case RunEnding::Finished:
        break;
    case RunEnding::Stopped:
        h.action("mnuStop")->trigger();
        break;
    case RunEnding::Closed:
        h.form->close();
        break;
    case RunEnding::Left:
        h.form->recordLeaving();
        break;
    case RunEnding::Interrupted:
        QFAIL("only a run whose program died is found interrupted");
    }
    QCOMPARE(shown, RunEnding(ending) == RunEnding::Finished);
    // The run's progress went with its record.
    QCOMPARE(
        QDir(m_journal.path()).entryList({ QStringLiteral("*.run") }, QDir::Files), QStringList());

    const QList<JournalFile::Entry> records = recordsIn(m_journal.path());
    QCOMPARE(records.size(), 1);
    const JournalRecord &r = records[0].record;
    QCOMPARE(QFileInfo(records[0].file).fileName(),
        JournalFile::fileName(Platform::computerName(), Platform::loginName()));
    QVERIFY(r.started >= before);
    QVERIFY(r.ended >= r.started);
    QVERIFY(r.ended <= QDateTime::currentDateTime().addSecs(1));
    QCOMPARE(r.started.offsetFromUtc(), QDateTime::currentDateTime().offsetFromUtc());
    QCOMPARE(r.computer, Platform::computerName());
    QCOMPARE(r.login, Platform::loginName());
    QCOMPARE(r.student, QString());
    QCOMPARE(r.className, QString());
    QCOMPARE(r.testTitle, QStringLiteral("Биология. Растения"));
    QCOMPARE(r.testFile, QDir::toNativeSeparators(QFileInfo(LockedTest).absoluteFilePath()));
    QCOMPARE(r.sha256, LockedSha);
    QCOMPARE(r.asked, 5);
    QCOMPARE(r.right, right);
    QCOMPARE(r.grade, grade);
    QCOMPARE(r.wrongQuestions, wrong);
    QCOMPARE(int(r.ending), ending);
    QCOMPARE(r.passwordLocked, true);
    QVERIFY(r.answersKnown);
    QCOMPARE(r.answers.size(), given.size());
    for (qsizetype i = 0; i < given.size(); ++i) {
        QCOMPARE(r.answers[i].question, given[i].question);
        QCOMPARE(r.answers[i].answer, given[i].answer);
    }
    // The password is in no file of the journal, neither as typed nor in the code page.
    const QByteArray bytes = allBytes(m_journal.path());
    QVERIFY(!bytes.isEmpty());
    QVERIFY(!bytes.contains("flora"));
    QVERIFY(!bytes.contains("FLORA"));
}

void JournalRunTest::recordBeforeTheResultWindow()
{
    FrameJournal journal;
    TestFormHarness h;
    h.journal = journal.services();
    QVERIFY(h.openPath(LockedTest));
    int recordsWhenShown = -1;
    h.form->setResultPresenter([&] { recordsWhenShown = int(recordsIn(m_journal.path()).size()); });
    h.action("mnuStart")->trigger();
    for (int i = 0; i < 5; ++i)
        answer(h, QLatin1Char('R'));
    QCOMPARE(recordsWhenShown, 1);
    // A second run adds a second record to the same file.
    h.action("mnuStart")->trigger();
    for (int i = 0; i < 5; ++i)
        answer(h, QLatin1Char('W'));
    const QList<JournalFile::Entry> records = recordsIn(m_journal.path());
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[1].record.right, 0);
    QCOMPARE(records[1].record.wrongQuestions.size(), 5);
    QVERIFY(h.dialogs.messages().isEmpty());
}

void JournalRunTest::hashOfTheBytesLoaded_data()
{
    QTest::addColumn<QString>("swap"); // what stands at the test's path once it is loaded
    QTest::newRow("another test") << "other";
    QTest::newRow("nothing") << "removed";
#ifndef Q_OS_WIN
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("link to a device that never ends") << "zero";
#endif
}

// The record names the bytes the test was taken from, whatever a student puts at its path
// between the load and "Запустить тест"; nothing there is opened, so nothing blocks.
void JournalRunTest::hashOfTheBytesLoaded()
{
    QFETCH(QString, swap);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.tst"));
    QVERIFY(QFile::copy(LockedTest, path));
    FrameJournal journal;
    TestFormHarness h;
    h.journal = journal.services();
    QVERIFY(h.openPath(path));
    QVERIFY(QFile::remove(path));
    if (swap == QLatin1String("other")) {
        QVERIFY(QFile::copy(QStringLiteral(ERUDAN_SOURCE_DIR "/examples/math.tst"), path));
#ifndef Q_OS_WIN
    } else if (swap == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (swap == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
#endif
    }
    h.action("mnuStart")->trigger();
    h.action("mnuStop")->trigger();
    const QList<JournalFile::Entry> records = recordsIn(m_journal.path());
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].record.sha256, LockedSha);
}

// A title far beyond what the window shows (the record syntax takes up to a million characters)
// goes into the journal as the window shows it: a line of that length would be no record.
void JournalRunTest::titleBeyondTheWindowRecordedAsShown()
{
    Fixtures::Test test;
    test.title = QString(40000, QChar(u'Т'));
    test.questions = { Fixtures::Question() };
    FrameJournal journal;
    TestFormHarness h;
    h.journal = journal.services();
    QVERIFY(h.open(test));
    h.form->setResultPresenter([] {});
    h.action("mnuStart")->trigger();
    answer(h, QLatin1Char('R'));
    const QList<JournalFile::Entry> records = recordsIn(m_journal.path());
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].record.testTitle, test.title.left(TestFile::MaxTextLength));
}

void JournalRunTest::noRunNoRecord()
{
    FrameJournal journal;
    TestFormHarness h;
    h.journal = journal.services();
    QVERIFY(h.openPath(LockedTest));
    h.form->close();
    TestFormHarness::flushDeletes();
    QVERIFY(QDir(m_journal.path()).isEmpty());
}

void JournalRunTest::frameRecordsWhatItEnds_data()
{
    QTest::addColumn<bool>("exitCommand"); // else the frame is closed
    QTest::addColumn<int>("ending");
    QTest::newRow("exit command") << true << int(RunEnding::Left);
    QTest::newRow("frame closed") << false << int(RunEnding::Closed);
}

// Ends a running test from the main frame and expects exactly one record: Left for the exit
// command, Closed for closing the frame. Closing the test form along with the frame must not add a
// second one.
void JournalRunTest::frameRecordsWhatItEnds()
{
    QFETCH(bool, exitCommand);
    QFETCH(int, ending);
    // The frame holds on to both of these, so they are declared outside the block and outlive it;
    // the block destroys the frame before the journal is read.
    GlobalModul shared;
    ScriptedDialogs dialogs;
    {
        frmGlobal frame(shared, dialogs);
        int ended = 0;
        // Ending the program is replaced by a counter, or the exit command would end the test run
        // itself.
        frame.setEndProgram([&ended] { ++ended; });
        frame.show();
        // The path must be queued before the Open command is triggered, which takes it as the
        // user's choice of file.
        dialogs.files.enqueue(LockedTest);
        frame.findChild<QAction *>(QStringLiteral("mnuOpen"))->trigger();
        QVERIFY(frame.testForm());
        frame.testForm()->findChild<QAction *>(QStringLiteral("mnuStart"))->trigger();
        if (exitCommand) {
            frame.findChild<QAction *>(QStringLiteral("mnuExit"))->trigger();
            QCOMPARE(ended, 1);
        } else {
            QVERIFY(frame.close());
        }
    }
    TestFormHarness::flushDeletes();
    const QList<JournalFile::Entry> records = recordsIn(m_journal.path());
    QCOMPARE(records.size(), 1);
    QCOMPARE(int(records[0].record.ending), ending);
    QCOMPARE(records[0].record.right, 0);
}

void JournalRunTest::askedName_data()
{
    QTest::addColumn<QVariant>("classes");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("recorded");
    QTest::newRow("typed class") << QVariant() << QStringList() << "5Б"
                                 << "5Б";
    QTest::newRow("typed in small letters, Latin, with a space")
        << QVariant() << QStringList() << " 5 b"
        << "5В";
    QTest::newRow("list of classes")
        << QVariant(QStringLiteral("5А, 5Б,,5А")) << QStringList { "5А", "5Б" } << "5Б"
        << "5Б";
    // One class however the list spells it.
    QTest::newRow("list of look-alike classes")
        << QVariant(QStringLiteral("8а, 8A,8 А, 8б")) << QStringList { "8А", "8Б" } << "8Б"
        << "8Б";
}

void JournalRunTest::askedName()
{
    QFETCH(QVariant, classes);
    QFETCH(QStringList, offered);
    QFETCH(QString, typed);
    QFETCH(QString, recorded);
    setJournal(QStringLiteral("Journal/AskName"), QStringLiteral("true"));
    setJournal(QStringLiteral("Journal/Classes"), classes);
    FrameJournal journal;
    TestFormHarness h;
    h.journal = journal.services();
    QVERIFY(h.openPath(LockedTest));
    h.form->setResultPresenter([] {});
    QList<QStringList> asked;
    std::optional<Student> reply;
    journal.dialog = [&](const QStringList &c) {
        asked.append(c);
        return reply;
    };
    // Cancelled: no run starts.
    h.action("mnuStart")->trigger();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0], offered);
    QVERIFY(h.action("mnuStart")->isEnabled());
    QVERIFY(!h.action("mnuStop")->isEnabled());

    reply = Student { QStringLiteral("Иванова Мария"), typed };
    h.action("mnuStart")->trigger();
    QVERIFY(h.action("mnuStop")->isEnabled());
    h.action("mnuStop")->trigger();
    const QList<JournalFile::Entry> records = recordsIn(m_journal.path());
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].record.student, QStringLiteral("Иванова Мария"));
    QCOMPARE(records[0].record.className, recorded);
    QCOMPARE(records[0].record.ending, RunEnding::Stopped);
}

// "ok" is whether the OK button is enabled and "namesAs" is the name the dialog gives back. A name
// of blanks alone counts as none, while 61 characters are cut to 60 and still accepted.
void JournalRunTest::studentDialog_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("namesAs");
    QTest::newRow("both") << "Иванова Мария"
                          << "5Б" << true << "Иванова Мария";
    QTest::newRow("blanks trimmed") << "  Петров Иван "
                                    << " 7А " << true << "Петров Иван";
    QTest::newRow("no name") << "   "
                             << "5Б" << false << "";
    QTest::newRow("no class") << "Петров Иван"
                              << "" << false << "Петров Иван";
    QTest::newRow("61 characters")
        << QString(61, QChar(u'я')) << "5Б" << true << QString(60, QChar(u'я'));
}

void JournalRunTest::studentDialog()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(bool, ok);
    QFETCH(QString, namesAs);
    // The dialog is never shown: setting the texts alone must bring the OK button up to date.
    frmStudent dialog({});
    dialog.findChild<QLineEdit *>(QStringLiteral("txtName"))->setText(name);
    dialog.findChild<QComboBox *>(QStringLiteral("cboClass"))->setEditText(className);
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"))->isEnabled(), ok);
    QCOMPARE(dialog.student().name, namesAs);
    QCOMPARE(dialog.student().className, className.trimmed());
}

void JournalRunTest::unwritableFolderFallsBack()
{
    const QString missing = m_journal.filePath(QStringLiteral("share-not-mounted"));
    setJournal(QStringLiteral("Journal/Folder"), missing);
    FrameJournal journal;
    TestFormHarness h;
    h.journal = journal.services();
    QVERIFY(h.openPath(LockedTest));
    int messagesWhenShown = -1;
    h.form->setResultPresenter([&] { messagesWhenShown = int(h.dialogs.messages().size()); });
    for (int run = 0; run < 2; ++run) {
        h.action("mnuStart")->trigger();
        for (int i = 0; i < 5; ++i)
            answer(h, QLatin1Char('R'));
        // The result window as ever, and only then a word on where the record went.
        QCOMPARE(messagesWhenShown, run);
    }
    QVERIFY(!QFileInfo::exists(missing));
    QCOMPARE(recordsIn(Journal::journalDefaultFolder()).size(), 2);
    const QList<ScriptedDialogs::Call> messages = h.dialogs.messages();
    QCOMPARE(messages.size(), 1); // once, not at every run
    QCOMPARE(messages[0].title, QStringLiteral("Журнал результатов"));
    const QString file
        = QDir(Journal::journalDefaultFolder())
              .filePath(JournalFile::fileName(Platform::computerName(), Platform::loginName()));
    QCOMPARE(messages[0].text,
        QStringLiteral("В папку журнала «") + missing
            + QStringLiteral("» нельзя записать результат (папки нет).\nРезультат записан в файл ")
            + file + QLatin1Char('.'));
}

void JournalRunTest::switchedOff()
{
    setJournal(QStringLiteral("Journal/Enabled"), QStringLiteral("false"));
    setJournal(QStringLiteral("Journal/AskName"), QStringLiteral("true"));
    FrameJournal journal;
    TestFormHarness h;
    h.journal = journal.services();
    QVERIFY(h.openPath(LockedTest));
    h.form->setResultPresenter([] {});
    h.action("mnuStart")->trigger();
    for (int i = 0; i < 5; ++i)
        answer(h, QLatin1Char('R'));
    QVERIFY(QDir(m_journal.path()).isEmpty());
    QVERIFY(!QFileInfo::exists(Journal::journalDefaultFolder()));
    QVERIFY(h.dialogs.messages().isEmpty());
}

// A test of no questions says so at once: nobody types a name for a run that cannot start.
void JournalRunTest::nothingToAskAsksNoName()
{
    setJournal(QStringLiteral("Journal/AskName"), QStringLiteral("true"));
    FrameJournal journal;
    TestFormHarness h;
    h.journal = journal.services();
    QVERIFY(h.open(Fixtures::Test()));
    bool asked = false;
    journal.dialog = [&](const QStringList &) -> std::optional<Student> {
        asked = true;
        return std::nullopt;
    };
    h.action("mnuStart")->trigger();
    QVERIFY(!asked);
    QCOMPARE(h.dialogs.messages().size(), 1);
    QCOMPARE(h.dialogs.messages().first().text, QStringLiteral("В тесте нет ни одного вопроса!"));
    QVERIFY(QDir(m_journal.path()).isEmpty());
}

ERUDAN_TEST_MAIN(JournalRunTest)
#include "tst_journal_run.moc"
