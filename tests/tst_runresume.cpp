// A run whose program died goes on at the next start, when the student (or, in an exam, the
// teacher) wants it and its test is unchanged: the same question with its answers in their
// order and its time left, one record for the whole run. A progress file that someone else
// could have made or changed (a link, a pipe, a second name, a huge or torn one, one that
// another copy holds) is never continued.
#include "app/frmGlobal.h"
#include "journal/JournalCsv.h"
#include "journal/JournalFile.h"
#include "journal/JournalFolder.h"
#include "journal/RunResume.h"
#include "platform/HeldFile.h"
#include "platform/UserNames.h"
#include "runner/QuestionTextBox.h"
#include "support/TestFormHarness.h"
#include "support/TestMain.h"

#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

void setJournalFolder(const QString &folder)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("erudan"),
        QStringLiteral("erudan"));
    s.setValue(QStringLiteral("Journal/Folder"), folder);
    s.sync();
}

Fixtures::Test timedTest()
{
    Fixtures::Test test;
    test.title = QStringLiteral("Природоведение");
    test.timeLimit = 20;
    for (int q = 1; q <= 5; ++q) {
        Fixtures::Question question = questionWith(4, 0, q % 4);
        question.text = QStringLiteral("Вопрос %1").arg(q);
        test.questions.append(question);
    }
    return test;
}

QStringList progressFiles(const QString &folder)
{
    return QDir(folder).entryList({ QStringLiteral("*.run") }, QDir::Files | QDir::System);
}

// What the window showed when its program died.
struct Shown
{
    int number = 0;
    int row = 0;
    int timeLeft = 0;
    AnswerOrder order {};
    QList<JournalAnswer> given;
};

Shown shownBy(TestFormHarness &h)
{
    Shown s;
    s.number = h.run()[RunState::QuestionNumber].toIndex();
    s.row = h.run()[RunState::CurrentRow].toIndex();
    s.timeLeft = h.run()[RunState::TimeLeft].toIndex();
    s.order = h.run().AnswerOrder;
    return s;
}

void tick(TestFormHarness &h)
{
    QVERIFY(QMetaObject::invokeMethod(h.child<QTimer>(QStringLiteral("tmrTimer")), "timeout"));
}

// A bare progress file, as a run of this login writes one, for the planted files.
QByteArray progressBytes()
{
    JournalRecord r;
    r.started = QDateTime::currentDateTime().addSecs(-60);
    r.ended = r.started;
    r.computer = Platform::computerName();
    r.login = Platform::loginName();
    r.testTitle = QStringLiteral("Т");
    r.testFile = QStringLiteral("/nowhere/t.tst");
    r.sha256 = QString(64, QLatin1Char('a'));
    r.asked = 3;
    r.grade = 2;
    r.ending = RunEnding::Interrupted;
    return JournalCsv::line(r) + "T 01:0000000012\r\nO 3:1:2\r\nQ 3:0:1:2:0:0:0\r\n";
}

} // namespace

class RunResumeTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_journal;
    QTemporaryDir m_tests;
    QString m_testPath;

    // Runs the test in a window recording to the journal, answers `answers` questions with
    // their first shown answer, lets the next one's countdown tick `ticks` times, and then lets
    // the window go as a killed program would: no close, no record, the progress left behind.
    Shown dieMidRun(int answers, int ticks)
    {
        Journal::FolderJournal sink;
        Journal::SettingsStudentPrompt prompt { [](const QStringList &) {
            return std::optional<Student>(Student());
        } };
        TestFormHarness h;
        h.journal = { &sink, &prompt };
        if (!h.openPath(m_testPath))
            qFatal("the test did not load");
        h.action("mnuStart")->trigger();
        Shown given;
        for (int a = 0; a < answers; ++a) {
            const int row = h.run()[RunState::CurrentRow].toIndex();
            given.given.append({ row, h.run().AnswerOrder[1], 0 });
            h.child<QRadioButton>(QStringLiteral("optNum0"))->setChecked(true);
            h.child<QPushButton>(QStringLiteral("cmdNext"))->click();
        }
        for (int t = 0; t < ticks; ++t)
            tick(h);
        Shown s = shownBy(h);
        s.given = given.given;
        delete h.form.data(); // its recorder goes, its progress stays: as after a kill -9
        return s;
    }

private Q_SLOTS:
    void init();
    void offeredAtTheNextStart_data();
    void offeredAtTheNextStart();
    void neverTakesAPlantedFile_data();
    void neverTakesAPlantedFile();
    void onlyOneCopyTakesARun();
};

void RunResumeTest::init()
{
    QDir(m_journal.path()).removeRecursively();
    QDir().mkpath(m_journal.path());
    QDir(Journal::journalDefaultFolder()).removeRecursively();
    setJournalFolder(m_journal.path());
    m_testPath
        = Fixtures::writeFile(m_tests, QStringLiteral("t.tst"), Fixtures::testFile(timedTest()));
}

void RunResumeTest::offeredAtTheNextStart_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("testChanged");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("continued");
    QTest::addColumn<QString>("exam"); // empty: no exam; else the password typed
    const int yes = int(DialogServices::Answer::Yes);
    QTest::newRow("yes: it goes on") << yes << false << true << true << QString();
    QTest::newRow("no: recorded as interrupted")
        << int(DialogServices::Answer::No) << false << true << false << QString();
    QTest::newRow("test changed since: not offered") << yes << true << false << false << QString();
    QTest::newRow("exam, the teacher's password: it goes on")
        << yes << false << true << true << QStringLiteral("учитель");
    QTest::newRow("exam, a wrong password: kept for a later start")
        << yes << false << true << false << QStringLiteral("ученик");
}

void RunResumeTest::offeredAtTheNextStart()
{
    QFETCH(int, answer);
    QFETCH(bool, testChanged);
    QFETCH(bool, asked);
    QFETCH(bool, continued);
    QFETCH(QString, exam);
    const Shown was = dieMidRun(2, 6);
    QCOMPARE(progressFiles(m_journal.path()).size(), 1);
    QCOMPARE(was.timeLeft, 14);
    if (testChanged) {
        Fixtures::Test other = timedTest();
        other.questions[0].text = QStringLiteral("Другой вопрос");
        Fixtures::writeFile(m_tests, QStringLiteral("t.tst"), Fixtures::testFile(other));
    }

    GlobalModul shared;
    ScriptedDialogs dialogs;
    frmGlobal frame(shared, dialogs);
    if (!exam.isEmpty()) {
        frame.setExamGuard(ExamGuard(
            dialogs, [](const QString &typed) { return typed == QStringLiteral("учитель"); }));
        dialogs.passwords.enqueue(exam);
    }
    frame.show();
    dialogs.answers.enqueue(DialogServices::Answer(answer));
    frame.offerToContinue(RunResume::takeLeftRuns(Platform::computerName(), Platform::loginName()));
    const QList<ScriptedDialogs::Call> messages = dialogs.messages();
    QCOMPARE(dialogs.passwordCalls().size(), exam.isEmpty() ? 0 : 1);
    const bool refused = !exam.isEmpty() && !continued;
    QCOMPARE(messages.size(), asked ? (refused ? 2 : 1) : 0); // and "Пароль неверен."
    if (asked) {
        QCOMPARE(
            messages[0].text, QStringLiteral("Продолжить незавершённый тест «Природоведение»?"));
        QCOMPARE(messages[0].buttons, DialogServices::Buttons::YesNo);
    }
    QCOMPARE(bool(frame.testForm()), continued);
    if (continued) {
        frmTestForm *form = frame.testForm();
        const RunState &run = form->runState();
        QCOMPARE(run[RunState::QuestionNumber].toIndex(), was.number);
        QCOMPARE(run[RunState::CurrentRow].toIndex(), was.row);
        QCOMPARE(run[RunState::TimeLeft].toIndex(), was.timeLeft);
        QCOMPARE(run.AnswerOrder, was.order);
        QCOMPARE(
            form->findChild<QProgressBar *>(QStringLiteral("ProgressBar"))->value(), was.timeLeft);
        // The answers' texts in the rows they stood in.
        for (int r = 0; r < 4; ++r) {
            QCOMPARE(form->findChild<QuestionTextBox *>(QStringLiteral("txtOtv%1").arg(r))
                         ->toPlainText(),
                QStringLiteral("A%1").arg(was.order[size_t(r + 1)]));
        }
        QVERIFY(form->findChild<QPushButton *>(QStringLiteral("cmdNext"))->isEnabled());
        dialogs.passwords.enqueue(QStringLiteral("учитель")); // stopping, in an exam
        form->findChild<QAction *>(QStringLiteral("mnuStop"))->trigger();
    }
    if (refused) {
        // Nothing recorded, nothing lost: the next start with the teacher offers it again.
        QVERIFY(JournalFile::readFolder(m_journal.path()).entries.isEmpty());
        QCOMPARE(
            RunResume::takeLeftRuns(Platform::computerName(), Platform::loginName()).size(), 1);
        return;
    }
    QCOMPARE(progressFiles(m_journal.path()), QStringList());
    const JournalFile::Contents back = JournalFile::readFolder(m_journal.path());
    QVERIFY(back.skipped.isEmpty());
    QCOMPARE(back.entries.size(), 1);
    const JournalRecord &r = back.entries[0].record;
    QCOMPARE(r.ending, continued ? RunEnding::Stopped : RunEnding::Interrupted);
    QCOMPARE(r.resumes, continued ? 1 : 0);
    QCOMPARE(r.answers.size(), was.given.size() + 1);
    for (qsizetype i = 0; i < was.given.size(); ++i) {
        QCOMPARE(r.answers[i].question, was.given[i].question);
        QCOMPARE(r.answers[i].answer, was.given[i].answer);
    }
    QCOMPARE(r.answers.last().question, was.row);
    QCOMPARE(r.answers.last().answer, 0);
}

void RunResumeTest::neverTakesAPlantedFile_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("a whole one of our own (taken)") << "own";
    QTest::newRow("a link to one") << "link";
    QTest::newRow("a second name of one") << "hard link";
    QTest::newRow("a named pipe") << "fifo";
    QTest::newRow("larger than any run writes") << "huge";
    QTest::newRow("torn in its first line") << "torn";
    QTest::newRow("another login's") << "other login";
    QTest::newRow("without the order of its questions") << "no order";
    QTest::newRow("its record written already") << "recorded";
}

void RunResumeTest::neverTakesAPlantedFile()
{
    QFETCH(QString, form);
    const QString name = RunProgress::fileName(
        JournalFile::fileName(Platform::computerName(), Platform::loginName()),
        QDateTime::currentDateTime(), 4242);
    const QString path = m_journal.filePath(name);
    const QString elsewhere = m_tests.filePath(QStringLiteral("elsewhere.run"));
    QByteArray bytes = progressBytes();
    if (form == QLatin1String("huge"))
        bytes += QByteArray(512 * 1024, 'Q');
    else if (form == QLatin1String("torn"))
        bytes = bytes.left(40);
    else if (form == QLatin1String("other login"))
        bytes.replace(QByteArray(Platform::loginName().toUtf8() + ';'), "someone;");
    else if (form == QLatin1String("no order"))
        bytes.replace("O 3:1:2\r\n", "");
    if (form == QLatin1String("recorded")) {
        JournalRecord r;
        QVERIFY(RunProgress::recordOf(bytes, QDateTime(), r));
        QVERIFY(JournalFile::append(m_journal.filePath(JournalFile::fileName(
                                        Platform::computerName(), Platform::loginName())),
            r));
    }
    const QString target
        = form == QLatin1String("link") || form == QLatin1String("hard link") ? elsewhere : path;
#ifdef Q_OS_WIN
    if (form == QLatin1String("fifo") || form == QLatin1String("link"))
        QSKIP("symbolic links and pipes are not made by the class on Windows");
#else
    if (form == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
    } else
#endif
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
#ifdef Q_OS_WIN
    // NTFS gives a file second names too: a progress file with one is none of the run's own.
    if (form == QLatin1String("hard link"))
        QVERIFY(CreateHardLinkW(QDir::toNativeSeparators(path).toStdWString().c_str(),
            QDir::toNativeSeparators(elsewhere).toStdWString().c_str(), nullptr));
#else
    if (form == QLatin1String("link"))
        QVERIFY(QFile::link(elsewhere, path));
    if (form == QLatin1String("hard link"))
        QCOMPARE(
            ::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(path).constData()),
            0);
#endif
    std::vector<RunProgress::LeftRun> taken = RunProgress::takeLeft(
        m_journal.path(), JournalFile::fileName(Platform::computerName(), Platform::loginName()));
    QCOMPARE(taken.size(), form == QLatin1String("own") ? size_t(1) : size_t(0));
    if (!taken.empty()) {
        const RunProgress::Saved &s = taken.front().saved;
        QCOMPARE(s.order, QList<int>({ 3, 1, 2 }));
        QCOMPARE(s.shownRow, 3);
        QVERIFY(s.answerOrderKnown);
        QCOMPARE(s.answerOrder, AnswerOrder({ 0, 1, 2, 0, 0, 0 }));
        QCOMPARE(s.timeQuestion, 1);
        QCOMPARE(s.timeLeft, 12);
    }
    // Whatever it was, the planted thing is left as it stood, and nothing went through a link.
    QCOMPARE(QFileInfo(target).size(), form == QLatin1String("fifo") ? 0 : bytes.size());
}

void RunResumeTest::onlyOneCopyTakesARun()
{
    dieMidRun(1, 2);
    const QString name = JournalFile::fileName(Platform::computerName(), Platform::loginName());
    std::vector<RunProgress::LeftRun> first = RunProgress::takeLeft(m_journal.path(), name);
    QCOMPARE(first.size(), size_t(1));
    // A second copy meanwhile (or the teacher's view completing old runs) finds it held.
    QVERIFY(RunProgress::takeLeft(m_journal.path(), name).empty());
    QCOMPARE(RunProgress::completeLeft(m_journal.path(), name, 0), 0);
    // Continued once: it is held by the run that goes on.
    std::unique_ptr<JournalProgress> going = RunProgress::adopt(std::move(first.front()));
    QVERIFY(going);
    QVERIFY(RunProgress::takeLeft(m_journal.path(), name).empty());
}

ERUDAN_TEST_MAIN(RunResumeTest)
#include "tst_runresume.moc"
