/*
 * Checks the rules behind the result window by calling them directly: the grade from the counts,
 * the caption, the password comparison and the centring on the screen. Most tests are tables of
 * rows that feed one call and compare its result. Grade and caption are read from a bare state
 * that holds just the two counters, whereas the password tests load a fixture test, so that the
 * stored password has gone through the file format first.
 */
#include "core/RunState.h"
#include "result/Grade.h"
#include "result/frmResult.h"
#include "runner/TestFile.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// The run state after loading a one-question test whose password is given.
RunState stateWithPassword(const QString &password)
{
    Fixtures::Test t;
    t.questions.append(Fixtures::Question {});
    t.passwordOn = 1;
    t.password = password;
    RunState state;
    TestFile test;
    if (!test.loadBytes(Fixtures::testFile(t), state))
        qFatal("fixture test does not load");
    return state;
}

// The counters of a finished run.
RunState counted(const GeneralValue &right, const GeneralValue &asked)
{
    // No test is loaded, so grade and caption must get by with these two counters. They are passed
    // as GeneralValue and not as numbers so that a row can also hand in a counter that was never
    // set.
    RunState state;
    state[RunState::RightCount] = right;
    state[RunState::AskCount] = asked;
    return state;
}

} // namespace

class ResultGradeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void gradeFollowsTheShareBounds_data();
    void gradeFollowsTheShareBounds();
    void gradeOfOddCounts_data();
    void gradeOfOddCounts();
    void gradeOfARun_data();
    void gradeOfARun();
    void captionForm_data();
    void captionForm();
    void passwordCheck_data();
    void passwordCheck();
    void refusedCharacterDoesNotSpoilTheNextTry();
    void centredOnTheScreen();
};

void ResultGradeTest::gradeFollowsTheShareBounds_data()
{
    QTest::addColumn<int>("ask");
    for (int ask = 1; ask <= 50; ++ask)
        QTest::addRow("%d asked", ask) << ask;
}

// Goes through each possible count of right answers for 1 to 50 questions, so every rounding case
// at a bound within that range is met.
void ResultGradeTest::gradeFollowsTheShareBounds()
{
    QFETCH(int, ask);
    for (int right = 0; right <= ask; ++right) {
        // The school scale by the share of right answers, in whole hundredths.
        int expected = 2;
        // Both sides are multiplied out to stay in whole numbers, where a division could land just
        // beside a bound. For 8 of 9 it is 800 against 801, which misses the 5, and 800 against
        // 621, which gives the 4.
        if (100 * right >= 89 * ask)
            expected = 5;
        else if (100 * right >= 69 * ask)
            expected = 4;
        else if (100 * right >= 49 * ask)
            expected = 3;
        // The row names the count asked only, so the message adds which count of right answers
        // failed.
        QVERIFY2(Result::grade(right, ask) == expected,
            qPrintable(QStringLiteral("%1 of %2").arg(right).arg(ask)));
    }
}

void ResultGradeTest::gradeOfOddCounts_data()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("ask");
    QTest::addColumn<int>("grade");
    // Counts that give no usable share, such as a zero, negative, infinite or undefined ask, must
    // end in the lowest grade, 2, and not in a division error.
    QTest::newRow("nothing asked") << 0.0 << 0.0 << 2;
    QTest::newRow("right but nothing asked") << 3.0 << 0.0 << 2;
    QTest::newRow("negative ask") << 1.0 << -4.0 << 2;
    QTest::newRow("infinite ask") << 1.0 << inf << 2;
    QTest::newRow("ask not a number") << 1.0 << nan << 2;
    QTest::newRow("right not a number") << nan << 10.0 << 2;
    QTest::newRow("negative right") << -5.0 << 10.0 << 2;
    // Only the lower bound exists: a score above the count asked grades above 5.
    QTest::newRow("more right than asked") << 10.0 << 5.0 << 10;
    // The grade is capped at 32767 instead of overflowing.
    QTest::newRow("beyond the printed range") << 1e12 << 1.0 << 32767;
}

void ResultGradeTest::gradeOfOddCounts()
{
    QFETCH(double, right);
    QFETCH(double, ask);
    QFETCH(int, grade);
    QCOMPARE(Result::grade(right, ask), grade);
}

// The grade of a run read from its counters, as the result window shows it; ten questions
// asked is the school's scale.
void ResultGradeTest::gradeOfARun_data()
{
    QTest::addColumn<GeneralValue>("right");
    QTest::addColumn<GeneralValue>("asked");
    QTest::addColumn<int>("grade");
    // Indexed by the count of right answers out of ten. The steps follow the bounds 49, 69 and 89:
    // 5 right is 50 hundredths and gives 3, 7 is 70 and gives 4, 9 is 90 and gives 5.
    const int grades[] = { 2, 2, 2, 2, 2, 3, 3, 4, 4, 5, 5 };
    for (int right = 0; right <= 10; ++right)
        QTest::addRow("%d of 10", right)
            << GeneralValue::number(right) << GeneralValue::number(10) << grades[right];
    QTest::newRow("1 of 1") << GeneralValue::number(1) << GeneralValue::number(1) << 5;
    // A counter that was never set counts as zero.
    QTest::newRow("none of 1, counter never set") << GeneralValue() << GeneralValue::number(1) << 2;
    QTest::newRow("33 of 50") << GeneralValue::number(33) << GeneralValue::number(50) << 3;
    // 34 of 50 is 68 hundredths, one short of the 69 for a 4; 35 of 50 is 70 and reaches it.
    QTest::newRow("34 of 50") << GeneralValue::number(34) << GeneralValue::number(50) << 3;
    QTest::newRow("35 of 50") << GeneralValue::number(35) << GeneralValue::number(50) << 4;
}

void ResultGradeTest::gradeOfARun()
{
    QFETCH(GeneralValue, right);
    QFETCH(GeneralValue, asked);
    QFETCH(int, grade);
    QCOMPARE(Result::grade(counted(right, asked)), grade);
}

void ResultGradeTest::captionForm_data()
{
    QTest::addColumn<GeneralValue>("right");
    QTest::addColumn<GeneralValue>("ask");
    QTest::addColumn<QString>("caption");
    QTest::newRow("7 of 10") << GeneralValue::number(7) << GeneralValue::number(10)
                             << QStringLiteral("Результат ответа: 7 из 10");
    QTest::newRow("none right") << GeneralValue::number(0) << GeneralValue::number(12)
                                << QStringLiteral("Результат ответа: 0 из 12");
    QTest::newRow("never counted")
        << GeneralValue() << GeneralValue() << QStringLiteral("Результат ответа: 0 из 0");
    // The minus sign takes the place of the blank that stands before a number from zero up, so the
    // colon is followed directly by -1.
    QTest::newRow("negative") << GeneralValue::number(-1) << GeneralValue::number(3)
                              << QStringLiteral("Результат ответа:-1 из 3");
}

void ResultGradeTest::captionForm()
{
    QFETCH(GeneralValue, right);
    QFETCH(GeneralValue, ask);
    QFETCH(QString, caption);
    QCOMPARE(Result::caption(counted(right, ask)), caption);
}

void ResultGradeTest::passwordCheck_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    // Six letters go into the fixture but five typed ones match: a stored password keeps its first
    // five characters only.
    QTest::newRow("exact") << QStringLiteral("пароль") << QStringLiteral("парол") << true;
    QTest::newRow("trailing blanks left out")
        << QStringLiteral("кот  ") << QStringLiteral("кот") << true;
    QTest::newRow("trailing blanks typed")
        << QStringLiteral("кот  ") << QStringLiteral("кот  ") << true;
    // A password made up of blanks equals an empty one, as trailing blanks do not count on the
    // stored side.
    QTest::newRow("all blanks, nothing typed") << QStringLiteral("     ") << QString() << true;
    QTest::newRow("other case") << QStringLiteral("Школа") << QStringLiteral("школа") << false;
    QTest::newRow("Latin look-alikes") << QStringLiteral("сера") << QStringLiteral("cepa") << false;
    QTest::newRow("one short") << QStringLiteral("12345") << QStringLiteral("1234") << false;
    // Only trailing blanks are left out; a leading one is part of the password.
    QTest::newRow("leading blank missing")
        << QStringLiteral(" 1234") << QStringLiteral("1234") << false;
    // The typed characters have no byte in the code page. If they were replaced by question marks
    // in the conversion they would match this stored password, so they must be refused before any
    // comparison.
    QTest::newRow("no code page byte")
        << QStringLiteral("?????") << QStringLiteral("☺☺☺☺☺") << false;
    // Typed text is not cut to five characters, although the first five would match.
    QTest::newRow("longer than five")
        << QStringLiteral("12345") << QStringLiteral("123456") << false;
}

void ResultGradeTest::passwordCheck()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    const RunState state = stateWithPassword(stored);
    QCOMPARE(Result::passwordMatches(typed, state), matches);
}

// Two calls on the same state: an error from converting the first text must not linger and refuse
// the right password after it.
void ResultGradeTest::refusedCharacterDoesNotSpoilTheNextTry()
{
    const RunState state = stateWithPassword(QStringLiteral("ёжик"));
    QVERIFY(!Result::passwordMatches(QStringLiteral("ёж☺"), state));
    QVERIFY(Result::passwordMatches(QStringLiteral("ёжик"), state));
}

// The origin is half of what the window leaves free, in twips: (19200 - 6450) / 2 = 6375 across
// and (15360 - 5760) / 2 = 4800 down.
void ResultGradeTest::centredOnTheScreen()
{
    // 1280 x 1024 pixels at 96 dpi.
    QCOMPARE(
        frmResult::centredOrigin(QSizeF(19200, 15360), QSizeF(6450, 5760)), QPointF(6375, 4800));
}

ERUDAN_TEST_MAIN(ResultGradeTest)
#include "tst_result_grade.moc"
