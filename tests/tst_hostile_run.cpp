// Tests that load only after the loader brought their values into range are taken to their end
// in a real test window: every question answered by a digit key and "Дальше", the result
// presented once, and nothing crashes on the way.
#include "core/FrameServices.h"
#include "core/GlobalModul.h"
#include "core/RandomSource.h"
#include "core/RunState.h"
#include "runner/QuestionTextBox.h"
#include "runner/TestFile.h"
#include "runner/frmTestForm.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/StubFrame.h"
#include "support/TestMain.h"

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

// A test window in an MDI area, opened from the path as the frame does, its result counted.
struct RunWindow
{
    GlobalModul shared;
    ScriptedDialogs dialogs;
    StubFrame frame;
    RandomSource random;
    QMdiArea area;
    frmTestForm *window = nullptr;
    int results = 0;

    bool open(const QString &path)
    {
        shared.TestFilePath = path;
        area.resize(900, 700);
        area.show();
        window = new frmTestForm(shared, dialogs, frame, random, RunJournal());
        area.addSubWindow(window);
        if (!window->Load())
            return false;
        window->setResultPresenter([this] { ++results; });
        return true;
    }
};

} // namespace

class HostileRunTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void runsToTheEnd_data();
    void runsToTheEnd();
    void longestTextsShownAndAnswered_data();
    void longestTextsShownAndAnswered();
    void longerTextsShownCut();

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
    RunWindow run;
    QVERIFY(run.open(path));
    const RunState &state = run.window->runState();
    frmTestForm *window = run.window;
    const int &results = run.results;

    // A test without questions has nothing to ask: Start says so, once for each try, and leaves
    // the window idle.
    const bool asks = state[RunState::QuestionCount].toIndex() >= 1;
    for (int round = 0; round < 2; ++round) {
        QAction *start = action(window, "mnuStart");
        QVERIFY(start && start->isEnabled());
        start->trigger();
        auto *next = window->findChild<QPushButton *>(QStringLiteral("cmdNext"));
        QVERIFY(next);
        // At most 50 questions are asked; give every one a digit, from "1" to "5" in turn.
        for (int q = 0; q < 60 && results == round; ++q) {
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
        QCOMPARE(results, round + 1);
        QVERIFY(state[RunState::RightCount].toDouble() >= 0);
        QVERIFY(state[RunState::RightCount].toDouble() <= state[RunState::AskCount].toDouble());
    }
    QCOMPARE(run.dialogs.messages().size(), asks ? 0 : 2);
    for (const auto &said : run.dialogs.messages())
        QCOMPARE(said.text, QStringLiteral("В тесте нет ни одного вопроса!"));
}

// The longest texts the loader accepts, in the title, the question and all five answers, at the
// largest and the smallest font size: every text is shown whole, wrapped, and the question is
// answered like any other. The time each step takes is measured in bench_question_display.
void HostileRunTest::longestTextsShownAndAnswered_data()
{
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("word"); // letters between blanks; 0: none
    QTest::addColumn<bool>("anywhere"); // the boxes wrap anywhere, not at blanks
    QTest::newRow("1000pt, no blank") << 1000.0 << 0 << true;
    QTest::newRow("1000pt, words") << 1000.0 << 7 << false;
    QTest::newRow("1pt, no blank") << 1.0 << 0 << true;
    QTest::newRow("12pt, one overlong word among short ones") << 12.0 << 7 << true;
}

void HostileRunTest::longestTextsShownAndAnswered()
{
    QFETCH(double, points);
    QFETCH(int, word);
    QFETCH(bool, anywhere);
    // Each text its own letter, so that a box showing another text, or a cut one, is seen.
    auto longest = [word](QChar letter) {
        QString text(TestFile::MaxTextLength, letter);
        for (qsizetype i = word; word > 0 && i < text.size(); i += word + 1)
            text[i] = QLatin1Char(' ');
        return text;
    };
    Fixtures::Question q;
    q.text = longest(QChar(u'Ж'));
    if (anywhere && word > 0)
        q.text.replace(0, 60, QString(60, QChar(u'Щ')));
    q.answers.clear();
    const QString letters = QStringLiteral("АБВГД");
    for (QChar letter : letters)
        q.answers << longest(letter);
    q.rightAnswer = 2;
    q.questionFontSize = q.answerFontSize = points;
    Fixtures::Test test;
    test.title = longest(QChar(u'Т'));
    test.questions = { q, q };

    QTemporaryDir dir;
    RunWindow run;
    QVERIFY(run.open(
        Fixtures::writeFile(dir, QStringLiteral("longest.tst"), Fixtures::testFile(test))));
    frmTestForm *window = run.window;
    QCOMPARE(window->windowTitle(), test.title);
    action(window, "mnuStart")->trigger();

    auto *next = window->findChild<QPushButton *>(QStringLiteral("cmdNext"));
    auto *question = window->findChild<QuestionTextBox *>(QStringLiteral("txtQuest"));
    QVERIFY(next && question);
    const QTextOption::WrapMode mode
        = anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    for (int asked = 1; asked <= 2; ++asked) {
        window->repaint(); // the boxes wrap their texts for the paint
        QCOMPARE(question->toPlainText(), q.text);
        QCOMPARE(question->wordWrapMode(), mode);
        QCOMPARE(question->font().pointSizeF(), points);
        QStringList shown;
        for (int row = 0; row < frmTestForm::RowCount; ++row) {
            auto *answer
                = window->findChild<QuestionTextBox *>(QStringLiteral("txtOtv%1").arg(row));
            QVERIFY(answer && answer->isVisible());
            QCOMPARE(answer->wordWrapMode(),
                word > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WrapAnywhere);
            shown << answer->toPlainText();
        }
        QStringList stored = q.answers;
        std::sort(shown.begin(), shown.end());
        std::sort(stored.begin(), stored.end());
        QCOMPARE(shown, stored);
        // The right answer is stored answer 3; its row is where the shuffle put it.
        const int right = window->runState().AnswerOrder[0];
        QTest::keyClick(
            QApplication::focusWidget() ? QApplication::focusWidget() : window->widget(),
            char('1' + right));
        next->click();
    }
    QCOMPARE(run.results, 1);
    QCOMPARE(window->runState()[RunState::RightCount].toDouble(), 2.0);
    QVERIFY(run.dialogs.messages().isEmpty());
}

// A 300-word reading passage and more: a text beyond what the window shows loads, and the
// window shows it up to its bound, the title alike; the run goes on as with any other.
void HostileRunTest::longerTextsShownCut()
{
    const qsizetype beyond = TestFile::MaxTextLength + 700;
    auto passage = [beyond](QChar letter) {
        QString text(beyond, letter);
        for (qsizetype i = 6; i < text.size(); i += 7)
            text[i] = QLatin1Char(' ');
        return text;
    };
    Fixtures::Question q;
    q.text = passage(QChar(u'Ж'));
    q.answers = { passage(QChar(u'А')), QStringLiteral("Да") };
    q.rightAnswer = 1;
    Fixtures::Test test;
    test.title = passage(QChar(u'Т'));
    test.questions = { q };

    QTemporaryDir dir;
    RunWindow run;
    QVERIFY(run.open(
        Fixtures::writeFile(dir, QStringLiteral("passage.tst"), Fixtures::testFile(test))));
    frmTestForm *window = run.window;
    QCOMPARE(window->test().text(1, 0), q.text); // held whole
    QCOMPARE(window->windowTitle(), test.title.left(TestFile::MaxTextLength));
    action(window, "mnuStart")->trigger();
    auto *question = window->findChild<QuestionTextBox *>(QStringLiteral("txtQuest"));
    QCOMPARE(question->toPlainText(), q.text.left(TestFile::MaxTextLength));
    QStringList shown;
    for (int row = 0; row < 2; ++row)
        shown << window->findChild<QuestionTextBox *>(QStringLiteral("txtOtv%1").arg(row))
                     ->toPlainText();
    QVERIFY(shown.contains(q.answers.first().left(TestFile::MaxTextLength)));
    QVERIFY(shown.contains(QStringLiteral("Да")));
    window->findChild<QPushButton *>(QStringLiteral("cmdNext"))->click();
    QCOMPARE(run.results, 1);
    QVERIFY(run.dialogs.messages().isEmpty());
}

ERUDAN_TEST_MAIN(HostileRunTest)
#include "tst_hostile_run.moc"
