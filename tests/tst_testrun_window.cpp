// Whole runs through the test window's own controls: the menu, digit keys, the default button,
// the timer's ticks, and the result window at the end.

#include "result/CloseKeyGuard.h"
#include "result/Grade.h"
#include "result/frmResult.h"
#include "runner/QuestionTextBox.h"
#include "support/ModalDriver.h"
#include "support/TestFormHarness.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

Fixtures::Test testOf(int questions, int askCount = -1, int timeLimit = 0)
{
    Fixtures::Test t;
    for (int i = 0; i < questions; ++i)
        t.questions.append(questionWith(2 + i % 4, 0, i % 2));
    t.askCount = askCount;
    t.timeLimit = timeLimit;
    return t;
}

// What the run engine's state looks like from the window at one moment.
struct Seen
{
    double right = -1;
    double ask = -1;
    int answerMark = -1;
    QString question;
    bool next = false;
    bool start = false;
    bool stop = false;
    bool timer = false;
};

class WholeRunTest : public QObject
{
    Q_OBJECT

    static Seen look(frmTestForm &w)
    {
        Seen s;
        s.right = w.runState()[RunState::RightCount].toDouble();
        s.ask = w.runState()[RunState::AskCount].toDouble();
        s.answerMark = w.runState().AnswerOrder[0];
        s.question = w.findChild<QLabel *>(QStringLiteral("lblQuest"))->text();
        s.next = w.findChild<QPushButton *>(QStringLiteral("cmdNext"))->isEnabled();
        s.start = w.findChild<QAction *>(QStringLiteral("mnuStart"))->isEnabled();
        s.stop = w.findChild<QAction *>(QStringLiteral("mnuStop"))->isEnabled();
        s.timer = w.findChild<QTimer *>(QStringLiteral("tmrTimer"))->isActive();
        return s;
    }
    static Seen look(TestFormHarness &h) { return look(*h.form); }

    // Answers the question on screen of window w as the script says: R right, W wrong, H a
    // digit for a hidden row, - nothing; then presses Next by Enter (lower case) or by a click
    // (upper case). Keys go to the focused control when it is w's, else to w's first option.
    static void answer(frmTestForm &w, QChar step)
    {
        const int right = w.runState().AnswerOrder[0];
        const int shown = w.test().param(w.runState()[RunState::CurrentRow].toIndex(),
                              TestFile::LastAnswerIndex)
            + 1;
        QWidget *focus = QApplication::focusWidget();
        if (!focus || !w.isAncestorOf(focus))
            focus = w.findChild<QRadioButton *>(QStringLiteral("optNum0"));
        switch (step.toUpper().unicode()) {
        case 'R':
            QTest::keyClick(focus, char('1' + right));
            break;
        case 'W':
            QTest::keyClick(focus, char('1' + (right + 1) % shown));
            break;
        case 'H':
            if (shown < 5)
                QTest::keyClick(focus, '5');
            break;
        default:
            break;
        }
        if (step.isLower()) {
            QWidget *now = QApplication::focusWidget();
            QTest::keyClick(now && w.isAncestorOf(now) ? now : focus, Qt::Key_Return);
        } else {
            QTest::mouseClick(
                w.findChild<QPushButton *>(QStringLiteral("cmdNext")), Qt::LeftButton);
        }
    }
    static void answer(TestFormHarness &h, QChar step) { answer(*h.form, step); }

    static QString questionCaption(int number, int asked)
    {
        return QStringLiteral("Вопрос №%1 из%2")
            .arg(GeneralValue::number(number).toCaption(), GeneralValue::number(asked).toCaption());
    }

private Q_SLOTS:
    void scriptedRun_data();
    void scriptedRun();
    void timeoutsThroughTheTimer();
    void keyMeantForTheTimedOutQuestion_data();
    void keyMeantForTheTimedOutQuestion();
    void startWithoutQuestionsSaysSo();
    void endsInTheResultWindow();
    void eachWindowGradedByItsOwnTest_data();
    void eachWindowGradedByItsOwnTest();
    void twoRunsAtOnce();
    void resizeWhileAnotherLoadsShowsItsOwnQuestion();
    void rowOneAlwaysShown_data();
    void rowOneAlwaysShown();
};

void WholeRunTest::scriptedRun_data()
{
    QTest::addColumn<int>("questions"); // below 0: that many, right answers stored as 5th
    QTest::addColumn<int>("askCount");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("right");
    QTest::newRow("all right") << 3 << 3 << "rRr" << 3;
    QTest::newRow("all wrong") << 3 << 3 << "wWw" << 0;
    QTest::newRow("none selected") << 4 << 4
                                   << "--"
                                      "--"
                                   << 0;
    QTest::newRow("mixed, 3 of 5 asked") << 5 << 3 << "RwR" << 2;
    QTest::newRow("asks lowered to the questions") << 2 << 20 << "rr" << 2;
    QTest::newRow("hidden rows never score") << 3 << 3 << "hHh" << 0;
    // A right answer stored beyond the question's answers stays on its hidden row 4.
    QTest::newRow("right answer on a hidden row") << -3 << 3 << "hHh" << 0;
}

void WholeRunTest::scriptedRun()
{
    QFETCH(int, questions);
    QFETCH(int, askCount);
    QFETCH(QString, script);
    QFETCH(int, right);
    Fixtures::Test t = testOf(qAbs(questions), askCount);
    if (questions < 0) {
        for (Fixtures::Question &q : t.questions)
            q.rightAnswer = 4;
    }
    TestFormHarness h;
    QVERIFY(h.open(t));
    QVERIFY(h.activate());
    QList<Seen> atResult;
    h.form->setResultPresenter([&] { atResult << look(h); });

    h.action("mnuStart")->trigger();
    QSet<int> rows;
    for (int q = 0; q < script.size(); ++q) {
        QCOMPARE(h.child<QLabel>("lblQuest")->text(),
            QStringLiteral("Вопрос №%1 из%2")
                .arg(GeneralValue::number(q + 1).toCaption(),
                    GeneralValue::number(script.size()).toCaption()));
        rows.insert(h.run()[RunState::CurrentRow].toIndex());
        QVERIFY(atResult.isEmpty());
        answer(h, script.at(q));
    }
    QCOMPARE(rows.size(), int(script.size())); // no row twice
    QCOMPARE(atResult.size(), 1);
    const Seen s = atResult.first();
    QCOMPARE(s.right, double(right));
    QCOMPARE(s.ask, double(script.size()));
    QCOMPARE(s.answerMark, int(RunState::NoRunMark));
    QVERIFY(s.question.isEmpty()); // cleared before the result is shown
    QVERIFY(s.next && !s.start && s.stop && !s.timer);

    const Seen after = look(h);
    QVERIFY(!after.next && after.start && !after.stop);
    QCOMPARE(h.run()[RunState::QuestionNumber].toDouble(), script.size() + 1.0);
}

void WholeRunTest::timeoutsThroughTheTimer()
{
    TestFormHarness h;
    QVERIFY(h.open(testOf(3, 3, 2)));
    QVERIFY(h.activate());
    QList<Seen> atResult;
    h.form->setResultPresenter([&] { atResult << look(h); });
    auto *timer = h.child<QTimer>("tmrTimer");
    auto tick = [&] { QVERIFY(QMetaObject::invokeMethod(timer, "timeout")); };

    h.action("mnuStart")->trigger();
    answer(h, QLatin1Char('-')); // the first: nothing selected, Next by Enter
    // The second: right answer selected, then the time runs out.
    QTest::keyClick(QApplication::focusWidget(), char('1' + h.run().AnswerOrder[0]));
    tick();
    QVERIFY(
        h.child<QRadioButton>(QStringLiteral("optNum%1").arg(h.run().AnswerOrder[0]))->isChecked());
    tick();
    QCOMPARE(h.run()[RunState::RightCount].toDouble(), 1.0);
    QCOMPARE(h.run()[RunState::QuestionNumber].toDouble(), 3.0);
    // The third times out untouched; the result comes from inside the tick.
    tick();
    tick();
    QCOMPARE(atResult.size(), 1);
    QCOMPARE(atResult.first().right, 1.0);
    QVERIFY(!timer->isActive());
    tick(); // a late tick changes nothing
    QCOMPARE(h.run()[RunState::TimeLeft].toDouble(), 0.0);
    QCOMPARE(atResult.size(), 1);
}

void WholeRunTest::keyMeantForTheTimedOutQuestion_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("afterMs"); // since the question came
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<bool>("passes");
    QTest::newRow("Enter at once") << int(Qt::Key_Return) << 0 << false << false;
    QTest::newRow("Enter a fifth of a second late") << int(Qt::Key_Return) << 200 << false << false;
    QTest::newRow("keypad Enter just short of a second")
        << int(Qt::Key_Enter) << 999 << false << false;
    QTest::newRow("Enter held down, repeating") << int(Qt::Key_Return) << 1500 << true << false;
    QTest::newRow("a fresh Enter a second later") << int(Qt::Key_Return) << 1000 << false << true;
}

// Enter pressed for a question just as its time ran out reaches the next one, which came by
// itself: it must not pass that one unanswered. Only a fresh press a second later does; the
// question after a passed one takes Enter at once again.
void WholeRunTest::keyMeantForTheTimedOutQuestion()
{
    QFETCH(int, key);
    QFETCH(int, afterMs);
    QFETCH(bool, autoRepeat);
    QFETCH(bool, passes);
    qint64 clock = 50000;
    CloseKeyGuard::setClock([&clock] { return clock; });
    const auto restore = qScopeGuard([] { CloseKeyGuard::setClock({}); });
    TestFormHarness h;
    QVERIFY(h.open(testOf(4, 4, 2)));
    QVERIFY(h.activate());
    auto *timer = h.child<QTimer>("tmrTimer");
    h.action("mnuStart")->trigger();
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout")); // the first question's time is up
    QCOMPARE(h.run()[RunState::QuestionNumber].toDouble(), 2.0);

    clock += afterMs;
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus && h.form->isAncestorOf(focus));
    const Qt::KeyboardModifiers modifiers
        = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, QStringLiteral("\r"), autoRepeat);
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, QStringLiteral("\r"), autoRepeat);
    QApplication::sendEvent(focus, &release);
    QCOMPARE(h.run()[RunState::QuestionNumber].toDouble(), passes ? 3.0 : 2.0);

    // Passed by a key or a click, the next question takes Enter at once.
    if (!passes)
        QTest::mouseClick(h.child<QPushButton>("cmdNext"), Qt::LeftButton);
    QCOMPARE(h.run()[RunState::QuestionNumber].toDouble(), 3.0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(h.run()[RunState::QuestionNumber].toDouble(), 4.0);
}

// A test file of no questions loads; starting it says why nothing happens and changes nothing.
void WholeRunTest::startWithoutQuestionsSaysSo()
{
    TestFormHarness h;
    QVERIFY(h.open(testOf(0)));
    const Seen before = look(h);
    h.action("mnuStart")->trigger();
    QCOMPARE(h.dialogs.messages().size(), 1);
    QCOMPARE(h.dialogs.messages().first().text, QStringLiteral("В тесте нет ни одного вопроса!"));
    QCOMPARE(h.dialogs.messages().first().title, QStringLiteral("Ошибка в файле теста"));
    const Seen after = look(h);
    QVERIFY(after.start && !after.next && !after.stop && !after.timer);
    QCOMPARE(after.question, before.question);
}

void WholeRunTest::endsInTheResultWindow()
{
    TestFormHarness h;
    Fixtures::Test t = testOf(3);
    t.passwordOn = 1;
    t.password = QStringLiteral("1234");
    QVERIFY(h.open(t));
    QVERIFY(h.activate());
    QString caption;
    QString grade;
    int tries = 0;
    // Works the real modal result window from inside its loop: a wrong password, then the
    // right one.
    ModalDriver<frmResult> driver([&](frmResult *w) {
        caption = w->windowTitle();
        grade = w->gradeText();
        w->findChild<QLineEdit *>("txtPassword")->setText(tries++ ? "1234" : "4321");
        QTest::mouseClick(w->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
    });
    h.action("mnuStart")->trigger();
    answer(h, QLatin1Char('r'));
    answer(h, QLatin1Char('r'));
    driver.start();
    answer(h, QLatin1Char('w'));
    QCOMPARE(caption, QStringLiteral("Результат ответа: 2 из 3"));
    QCOMPARE(grade, QStringLiteral(" 3 ")); // 2 of 3 is below 0.69
    QCOMPARE(tries, 2);
    QCOMPARE(h.dialogs.messages().size(), 1);
    QCOMPARE(h.dialogs.messages().first().text, QStringLiteral("Не надо хулиганить!"));
    QVERIFY(h.action("mnuStart")->isEnabled());
    QVERIFY(!h.child<QPushButton>("cmdNext")->isEnabled());
}

// What a result window showed when it opened.
struct ResultSeen
{
    QString caption;
    bool passwordBox = false;
};

// Two tests that differ in every header value the run and the result window use: a locked one
// without a time limit, and an open one with 30 seconds a question and more questions.
Fixtures::Test lockedTest()
{
    Fixtures::Test t = testOf(5);
    t.title = QStringLiteral("Под замком");
    t.passwordOn = 1;
    t.password = QStringLiteral("ключ");
    return t;
}

Fixtures::Test openTest()
{
    Fixtures::Test t = testOf(6, -1, 30);
    t.title = QStringLiteral("Открытый");
    return t;
}

void WholeRunTest::eachWindowGradedByItsOwnTest_data()
{
    QTest::addColumn<bool>("lockedFirst");
    QTest::newRow("locked test loaded first") << true;
    QTest::newRow("locked test loaded last") << false;
}

// Each window asks, times and grades by its own test, whichever was loaded last; the locked
// one's result keeps its password box, the open one's gets none.
void WholeRunTest::eachWindowGradedByItsOwnTest()
{
    QFETCH(bool, lockedFirst);
    TestFormHarness h;
    QPointer<frmTestForm> locked;
    QPointer<frmTestForm> open;
    if (lockedFirst) {
        locked = h.open(lockedTest(), QStringLiteral("locked.tst"));
        open = h.open(openTest(), QStringLiteral("open.tst"));
    } else {
        open = h.open(openTest(), QStringLiteral("open.tst"));
        locked = h.open(lockedTest(), QStringLiteral("locked.tst"));
    }
    QVERIFY(locked && open);

    QList<ResultSeen> results;
    int tries = 0;
    ModalDriver<frmResult> driver([&](frmResult *w) {
        auto *password = w->findChild<QLineEdit *>(QStringLiteral("txtPassword"));
        if (tries++ == 0)
            results << ResultSeen { w->windowTitle(), password->isVisible() };
        if (password->isVisible())
            password->setText(tries == 1 ? QStringLiteral("замок") : QStringLiteral("ключ"));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });

    // The locked test: five questions, no countdown, the password asked at the end.
    h.area->setActiveSubWindow(locked);
    locked->findChild<QAction *>(QStringLiteral("mnuStart"))->trigger();
    QVERIFY(!look(*locked).timer);
    for (int q = 1; q <= 5; ++q) {
        QCOMPARE(look(*locked).question, questionCaption(q, 5));
        if (q == 5)
            driver.start();
        answer(*locked, QLatin1Char('R'));
    }
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.at(0).caption, QStringLiteral("Результат ответа: 5 из 5"));
    QVERIFY(results.at(0).passwordBox);
    QCOMPARE(tries, 2); // a wrong password first
    QCOMPARE(h.dialogs.messages().size(), 1);

    // The open test: six questions, 30 seconds each, no password.
    tries = 0;
    h.area->setActiveSubWindow(open);
    open->findChild<QAction *>(QStringLiteral("mnuStart"))->trigger();
    QVERIFY(look(*open).timer);
    QCOMPARE(open->findChild<QProgressBar *>(QStringLiteral("ProgressBar"))->value(), 30);
    for (int q = 1; q <= 6; ++q) {
        QCOMPARE(look(*open).question, questionCaption(q, 6));
        if (q == 6)
            driver.start();
        answer(*open, q % 2 ? QLatin1Char('R') : QLatin1Char('W'));
    }
    QCOMPARE(results.size(), 2);
    QCOMPARE(results.at(1).caption, QStringLiteral("Результат ответа: 3 из 6"));
    QVERIFY(!results.at(1).passwordBox);
    QCOMPARE(tries, 1); // OK closed it at once
    QCOMPARE(h.dialogs.messages().size(), 1);
}

// Two runs in progress at once, their ticks and answers interleaved: each keeps its own
// question number, count, time and caption; a test loaded, stopped or closed elsewhere
// changes nothing in the other.
void WholeRunTest::twoRunsAtOnce()
{
    TestFormHarness h;
    qint64 clock = 50000;
    CloseKeyGuard::setClock([&clock] { return clock; });
    const auto restore = qScopeGuard([] { CloseKeyGuard::setClock({}); });
    QPointer<frmTestForm> timed = h.open(testOf(4, -1, 2), QStringLiteral("timed.tst"));
    QPointer<frmTestForm> plain = h.open(testOf(3), QStringLiteral("plain.tst"));
    QVERIFY(timed && plain);
    QList<Seen> timedResults;
    QList<Seen> plainResults;
    timed->setResultPresenter([&] { timedResults << look(*timed); });
    plain->setResultPresenter([&] { plainResults << look(*plain); });
    auto *timer = timed->findChild<QTimer *>(QStringLiteral("tmrTimer"));
    auto tick = [&] { QVERIFY(QMetaObject::invokeMethod(timer, "timeout")); };
    auto *bar = timed->findChild<QProgressBar *>(QStringLiteral("ProgressBar"));

    timed->findChild<QAction *>(QStringLiteral("mnuStart"))->trigger();
    plain->findChild<QAction *>(QStringLiteral("mnuStart"))->trigger();
    QVERIFY(look(*timed).timer && !look(*plain).timer);

    tick();
    QCOMPARE(bar->value(), 1);
    answer(*plain, QLatin1Char('r'));
    QCOMPARE(look(*plain).question, questionCaption(2, 3));
    QCOMPARE(look(*timed).question, questionCaption(1, 4));
    answer(*timed, QLatin1Char('R'));
    QCOMPARE(bar->value(), 2); // the full limit again, the timer's own
    tick();
    answer(*plain, QLatin1Char('w'));
    tick(); // the second question of the timed run runs out
    QCOMPARE(look(*timed).question, questionCaption(3, 4));
    QCOMPARE(look(*plain).question, questionCaption(3, 3));
    QCOMPARE(timed->runState()[RunState::RightCount].toDouble(), 1.0);
    QCOMPARE(plain->runState()[RunState::RightCount].toDouble(), 1.0);

    // A third test loaded, started and stopped meanwhile, with another count and limit,
    // changes neither run.
    QPointer<frmTestForm> third = h.open(testOf(2, -1, 9), QStringLiteral("third.tst"));
    QVERIFY(third);
    third->findChild<QAction *>(QStringLiteral("mnuStart"))->trigger();
    third->findChild<QAction *>(QStringLiteral("mnuStop"))->trigger();
    QVERIFY(look(*timed).timer);
    QCOMPARE(bar->value(), 2);
    QCOMPARE(look(*timed).question, questionCaption(3, 4));
    answer(*plain, QLatin1Char('R'));
    QCOMPARE(plainResults.size(), 1);
    QCOMPARE(plainResults.at(0).right, 2.0);
    QCOMPARE(plainResults.at(0).ask, 3.0);
    QVERIFY(timedResults.isEmpty());
    QVERIFY(look(*timed).timer);

    // The plain window closes; the timed run goes on to its own end.
    plain->close();
    TestFormHarness::flushDeletes();
    QVERIFY(!plain);
    clock += CloseKeyGuard::QuietMilliseconds; // Enter for a question that came by itself
    answer(*timed, QLatin1Char('r'));
    QCOMPARE(look(*timed).question, questionCaption(4, 4));
    tick();
    tick();
    QCOMPARE(timedResults.size(), 1);
    QCOMPARE(timedResults.at(0).right, 2.0);
    QCOMPARE(timedResults.at(0).ask, 4.0);
    QVERIFY(!look(*timed).timer);
    QCOMPARE(third->runState()[RunState::RightCount].toDouble(), 0.0);
    QVERIFY(look(*third).start);
}

// A window laid out again while another loads a test keeps its own question's layout.
void WholeRunTest::resizeWhileAnotherLoadsShowsItsOwnQuestion()
{
    TestFormHarness h;
    Fixtures::Test pictures;
    for (int i = 0; i < 3; ++i)
        pictures.questions.append(questionWith(2, 1));
    QPointer<frmTestForm> first = h.open(pictures, QStringLiteral("pictures.tst"));
    QVERIFY(first);
    first->findChild<QAction *>(QStringLiteral("mnuStart"))->trigger();
    const QString question
        = first->findChild<QuestionTextBox *>(QStringLiteral("txtQuest"))->toPlainText();

    // The other test's header names a text question with five answers.
    Fixtures::Test texts;
    texts.questions = { questionWith(5), questionWith(5) };
    texts.currentRow = 2;
    QVERIFY(h.open(texts, QStringLiteral("texts.tst")));

    first->showNormal(); // a size change: the window lays itself out again
    auto *frame = first->findChild<QWidget *>(QStringLiteral("picQuest"));
    QVERIFY(!frame->isHidden());
    QVERIFY(first->findChild<QWidget *>(QStringLiteral("optNum2"))->isHidden());
    QuestionGeometry expected = first->geometryTwips();
    const QSizeF inner = first->innerSizeTwips();
    QVERIFY(QuestionLayout::GrafTest(expected, inner, 1, QSizeF(), first->pictureOwnSizeTwips()));
    QCOMPARE(first->geometryTwips().picQuest, expected.picQuest);
    QCOMPARE(first->geometryTwips().txtQuest, expected.txtQuest);
    for (size_t i = 0; i < 2; ++i)
        QCOMPARE(first->geometryTwips().txtOtv[i], expected.txtOtv[i]);
    QCOMPARE(
        first->findChild<QuestionTextBox *>(QStringLiteral("txtQuest"))->toPlainText(), question);
}

void WholeRunTest::rowOneAlwaysShown_data()
{
    QTest::addColumn<int>("currentRow"); // header value 12
    QTest::newRow("row 0") << 0;
    QTest::newRow("one past the last question") << 6;
    QTest::newRow("the table's last row") << 50;
}

// A header naming no question before the first run must not hide row 1 for good: every
// question of a whole run shows its rows 0 to LastAnswerIndex, and no other.
void WholeRunTest::rowOneAlwaysShown()
{
    QFETCH(int, currentRow);
    Fixtures::Test t;
    for (int answers : { 2, 5, 3, 2, 4 })
        t.questions.append(questionWith(answers, 0, 1));
    t.currentRow = currentRow;
    TestFormHarness h;
    QVERIFY(h.open(t));
    QVERIFY(h.activate());
    int results = 0;
    h.form->setResultPresenter([&results] { ++results; });
    auto shownRows = [&h] {
        QList<int> rows;
        for (int i = 0; i < 5; ++i) {
            if (!h.child<QRadioButton>(QStringLiteral("optNum%1").arg(i))->isHidden()
                && !h.child<QuestionTextBox>(QStringLiteral("txtOtv%1").arg(i))->isHidden())
                rows << i;
        }
        return rows;
    };
    QCOMPARE(shownRows(), QList<int>({ 0, 1 }));

    h.action("mnuStart")->trigger();
    for (int q = 0; q < 5; ++q) {
        const int last = int(h.form->test().param(
            h.run()[RunState::CurrentRow].toIndex(), TestFile::LastAnswerIndex));
        QList<int> expected;
        for (int i = 0; i <= last; ++i)
            expected << i;
        QCOMPARE(shownRows(), expected);
        answer(h, QLatin1Char('r'));
    }
    QCOMPARE(results, 1);
}

} // namespace

ERUDAN_TEST_MAIN(WholeRunTest)
#include "tst_testrun_window.moc"
