/*
 * Checks how a GeneralValue turns into a caption, an index, a float or an ordering, and how
 * RunState stores such values in its slots. The rows in the data functions are built with two
 * small helpers, one for numbers and one for text, and the test of the matching name fetches them
 * by column name. An empty value runs through the cases as a third kind: it shows, compares and
 * converts as 0 while still reporting itself empty. Each test makes its own RunState, so the tests
 * can run in any order.
 */
#include "core/GeneralValue.h"
#include "core/GlobalModul.h"
#include "core/Rounding.h"
#include "core/RunState.h"
#include "support/TestMain.h"

#include <QtTest>

#include <limits>

// Qt Test keeps table cells by meta-type, so the GeneralValue columns below need this; it has to
// stand outside any namespace.
Q_DECLARE_METATYPE(GeneralValue)

namespace {

GeneralValue num(double d)
{
    return GeneralValue::number(d);
}

GeneralValue txt(const char *t)
{
    return GeneralValue::text(QString::fromUtf8(t));
}

} // namespace

class RunStateTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsEmpty();
    // Qt Test pairs this with caption() by the _data suffix and runs that slot once for each row.
    void caption_data();
    void caption();
    void roundsHalvesToEven_data();
    void roundsHalvesToEven();
    void compares_data();
    void compares();
    void counts();
    void convertsForProgressBar();
};

void RunStateTest::startsEmpty()
{
    const RunState fresh;
    for (const GeneralValue &slot : fresh.TestSettings)
        QVERIFY(slot.isEmpty());
    for (int16_t element : fresh.AnswerOrder)
        QCOMPARE(element, int16_t(0));
    const GlobalModul shared;
    QVERIFY(shared.TestFilePath.isEmpty());
    QVERIFY(shared.ListFilePath.isEmpty());
    // Both calls must give the same object; the local one above is separate, so its empty paths do
    // not depend on the shared state.
    QCOMPARE(&globalModul(), &globalModul());
}

void RunStateTest::caption_data()
{
    QTest::addColumn<GeneralValue>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("positive") << num(7) << QStringLiteral(" 7");
    QTest::newRow("zero") << num(0) << QStringLiteral(" 0");
    // -0.0 has its sign bit set but equals 0, so it takes the leading space, not a minus.
    QTest::newRow("minus zero") << num(-0.0) << QStringLiteral(" 0");
    QTest::newRow("negative") << num(-3) << QStringLiteral("-3");
    QTest::newRow("large whole") << num(123456789) << QStringLiteral(" 123456789");
    QTest::newRow("fraction") << num(0.5) << QStringLiteral(" 0.5");
    QTest::newRow("negative fraction") << num(-2.25) << QStringLiteral("-2.25");
    // The sum is 0.30000000000000004 as a double; the caption must drop that tail.
    QTest::newRow("double sum") << num(0.1 + 0.2) << QStringLiteral(" 0.3");
    QTest::newRow("empty") << GeneralValue() << QStringLiteral(" 0");
    QTest::newRow("text") << txt("абв") << QStringLiteral("абв");
}

void RunStateTest::caption()
{
    QFETCH(GeneralValue, value);
    QFETCH(QString, expected);
    QCOMPARE(value.toCaption(), expected);
}

void RunStateTest::roundsHalvesToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("3.5") << 3.5 << 4;
    QTest::newRow("0.5") << 0.5 << 0;
    QTest::newRow("1.5") << 1.5 << 2;
    QTest::newRow("-2.5") << -2.5 << -2;
    QTest::newRow("-3.5") << -3.5 << -4;
    QTest::newRow("2.4999") << 2.4999 << 2;
    QTest::newRow("2.5001") << 2.5001 << 3;
    QTest::newRow("-0.6") << -0.6 << -1;
    QTest::newRow("whole") << 12.0 << 12;
    QTest::newRow("huge clamps") << 1e300 << std::numeric_limits<int>::max();
}

void RunStateTest::roundsHalvesToEven()
{
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(num(value).toIndex(), expected);
    // Leaves out 1e300, whose expected value is the int limit and not a rounding of the input.
    if (std::fabs(value) < 1e9)
        QCOMPARE(roundHalfEven(value), double(expected));
}

void RunStateTest::compares_data()
{
    QTest::addColumn<GeneralValue>("a");
    QTest::addColumn<GeneralValue>("b");
    QTest::addColumn<int>("order"); // -1 a < b, 0 equal, 1 a > b
    QTest::newRow("empty is 0") << GeneralValue() << num(0) << 0;
    QTest::newRow("empty below 1") << GeneralValue() << num(1) << -1;
    QTest::newRow("empty above -1") << GeneralValue() << num(-1) << 1;
    QTest::newRow("two empties") << GeneralValue() << GeneralValue() << 0;
    QTest::newRow("by numeric value") << num(3) << num(3.0) << 0;
    QTest::newRow("less") << num(2) << num(10) << -1;
    QTest::newRow("greater") << num(11) << num(10.5) << 1;
    QTest::newRow("text spelling a number") << txt("7") << num(7) << 0;
}

void RunStateTest::compares()
{
    QFETCH(GeneralValue, a);
    QFETCH(GeneralValue, b);
    QFETCH(int, order);
    QCOMPARE(a == b, order == 0);
    QCOMPARE(a != b, order != 0);
    QCOMPARE(a < b, order < 0);
    QCOMPARE(a > b, order > 0);
    // The same order must hold against a plain double: text "7" against 7.0 is equal, an empty
    // value against 1.0 is less.
    const double bd = b.toDouble();
    QCOMPARE(a == bd, order == 0);
    QCOMPARE(a != bd, order != 0);
    QCOMPARE(a < bd, order < 0);
    QCOMPARE(a > bd, order > 0);
}

void RunStateTest::counts()
{
    RunState state;
    state[RunState::RightCount].increment(); // from empty
    QVERIFY(state[RunState::RightCount].isNumber());
    QCOMPARE(state[RunState::RightCount].toCaption(), QStringLiteral(" 1"));

    state[RunState::TimeLeft] = num(1);
    state[RunState::TimeLeft].decrement();
    // From 1 through 0 to -1: counting down does not stop at zero.
    state[RunState::TimeLeft].decrement();
    QCOMPARE(state[RunState::TimeLeft].toCaption(), QStringLiteral("-1"));

    // A copy keeps the kind.
    state[RunState::AskCount] = GeneralValue();
    state[RunState::CurrentRow] = state[RunState::AskCount];
    // Comparing with 0 would not do here, since an empty value equals 0.
    QVERIFY(state[RunState::CurrentRow].isEmpty());
    state[RunState::CurrentRow] = txt("x");
    QVERIFY(state[RunState::CurrentRow].isText());
    // CurrentRow is slot 12 of TestSettings, and writing through the index operator changes that
    // array itself.
    QCOMPARE(state.TestSettings[12].textValue(), QStringLiteral("x"));
}

void RunStateTest::convertsForProgressBar()
{
    QCOMPARE(num(0.1).toFloat(), 0.1f);
    QCOMPARE(num(30).toFloat(), 30.0f);
    QCOMPARE(GeneralValue().toFloat(), 0.0f);
}

ERUDAN_TEST_GUILESS_MAIN(RunStateTest)
#include "tst_runstate.moc"
