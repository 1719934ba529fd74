// Whole runs through the test window's own controls: the menu, digit keys, the default button,
// the timer's ticks, and the result window at the end.

#include "TestFormHarness.h"
#include "result/Grade.h"
#include "result/frmResult.h"
#include "support/ModalDriver.h"

#include <QLabel>
#include <QLineEdit>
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

    static Seen look(TestFormHarness &h)
    {
        Seen s;
        s.right = h.state[GlobalModul::RightCount].toDouble();
        s.ask = h.state[GlobalModul::AskCount].toDouble();
        s.answerMark = h.state.AnswerOrder[0];
        s.question = h.child<QLabel>("lblQuest")->text();
        s.next = h.child<QPushButton>("cmdNext")->isEnabled();
        s.start = h.action("mnuStart")->isEnabled();
        s.stop = h.action("mnuStop")->isEnabled();
        s.timer = h.child<QTimer>("tmrTimer")->isActive();
        return s;
    }

    // Answers the question on screen as the script says: R right, W wrong, H a digit for a
    // hidden row, - nothing; then presses Next by Enter (lower case) or by a click (upper case).
    static void answer(TestFormHarness &h, QChar step)
    {
        const int right = h.state.AnswerOrder[0];
        const int shown = h.form->test().param(
                              h.state[GlobalModul::CurrentRow].toIndex(), TestFile::LastAnswerIndex)
            + 1;
        QWidget *focus = QApplication::focusWidget();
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
        if (step.isLower())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else
            QTest::mouseClick(h.child<QPushButton>("cmdNext"), Qt::LeftButton);
    }

private Q_SLOTS:
    void scriptedRun_data();
    void scriptedRun();
    void timeoutsThroughTheTimer();
    void endsInTheResultWindow();
    void anotherWindowLoadingLowersTheCountUnderTheRun();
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
    h.activate();
    QList<Seen> atResult;
    h.form->setResultPresenter([&] { atResult << look(h); });

    h.action("mnuStart")->trigger();
    QSet<int> rows;
    for (int q = 0; q < script.size(); ++q) {
        QCOMPARE(h.child<QLabel>("lblQuest")->text(),
            QStringLiteral("Вопрос №%1 из%2")
                .arg(GeneralValue::number(q + 1).toCaption(),
                    GeneralValue::number(script.size()).toCaption()));
        rows.insert(h.state[GlobalModul::CurrentRow].toIndex());
        QVERIFY(atResult.isEmpty());
        answer(h, script.at(q));
    }
    QCOMPARE(rows.size(), int(script.size())); // no row twice
    QCOMPARE(atResult.size(), 1);
    const Seen s = atResult.first();
    QCOMPARE(s.right, double(right));
    QCOMPARE(s.ask, double(script.size()));
    QCOMPARE(s.answerMark, int(GlobalModul::NoRunMark));
    QVERIFY(s.question.isEmpty()); // cleared before the result is shown
    QVERIFY(s.next && !s.start && s.stop && !s.timer);

    const Seen after = look(h);
    QVERIFY(!after.next && after.start && !after.stop);
    QCOMPARE(h.state[GlobalModul::QuestionNumber].toDouble(), script.size() + 1.0);
}

void WholeRunTest::timeoutsThroughTheTimer()
{
    TestFormHarness h;
    QVERIFY(h.open(testOf(3, 3, 2)));
    h.activate();
    QList<Seen> atResult;
    h.form->setResultPresenter([&] { atResult << look(h); });
    auto *timer = h.child<QTimer>("tmrTimer");
    auto tick = [&] { QVERIFY(QMetaObject::invokeMethod(timer, "timeout")); };

    h.action("mnuStart")->trigger();
    answer(h, QLatin1Char('-')); // the first: nothing selected, Next by Enter
    // The second: right answer selected, then the time runs out.
    QTest::keyClick(QApplication::focusWidget(), char('1' + h.state.AnswerOrder[0]));
    tick();
    QVERIFY(
        h.child<QRadioButton>(QStringLiteral("optNum%1").arg(h.state.AnswerOrder[0]))->isChecked());
    tick();
    QCOMPARE(h.state[GlobalModul::RightCount].toDouble(), 1.0);
    QCOMPARE(h.state[GlobalModul::QuestionNumber].toDouble(), 3.0);
    // The third times out untouched; the result comes from inside the tick.
    tick();
    tick();
    QCOMPARE(atResult.size(), 1);
    QCOMPARE(atResult.first().right, 1.0);
    QVERIFY(!timer->isActive());
    tick(); // a late tick changes nothing
    QCOMPARE(h.state[GlobalModul::TimeLeft].toDouble(), 0.0);
    QCOMPARE(atResult.size(), 1);
}

void WholeRunTest::endsInTheResultWindow()
{
    TestFormHarness h;
    Fixtures::Test t = testOf(3);
    t.passwordOn = 1;
    t.password = QStringLiteral("1234");
    QVERIFY(h.open(t));
    h.activate();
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

void WholeRunTest::anotherWindowLoadingLowersTheCountUnderTheRun()
{
    // One run state for all windows: a test loaded elsewhere replaces AskCount under the run.
    TestFormHarness h;
    QVERIFY(h.open(testOf(4)));
    QPointer<frmTestForm> first = h.form;
    QList<Seen> atResult;
    first->setResultPresenter([&] {
        atResult << Seen { h.state[GlobalModul::RightCount].toDouble(),
            h.state[GlobalModul::AskCount].toDouble() };
    });
    h.action("mnuStart")->trigger();
    QTest::mouseClick(first->findChild<QPushButton *>("cmdNext"), Qt::LeftButton);
    QVERIFY(h.open(testOf(2), QStringLiteral("second.tst")));
    QCOMPARE(h.state[GlobalModul::AskCount].toDouble(), 2.0);
    QTest::mouseClick(first->findChild<QPushButton *>("cmdNext"), Qt::LeftButton);
    QCOMPARE(atResult.size(), 1);
    QCOMPARE(atResult.first().ask, 2.0);
}

} // namespace

QTEST_MAIN(WholeRunTest)
#include "tst_testrun_window.moc"
