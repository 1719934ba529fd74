/*
 * Checks the twip rectangles that QuestionLayout works out for text questions, picture questions
 * and the header row, and the turning of twips into pixels by Twips. Most tests come as pairs: the
 * _data slot fills a table and the slot of the same name runs once per row. The layout calls write
 * into a QuestionGeometry, and where it matters what stayed untouched the test starts from
 * marked() and compares with a copy. Computed places are compared within a small tolerance, while
 * isSingle and allSingle check that stored figures fit single precision exactly.
 */
#include "core/Twips.h"
#include "runner/QuestionLayout.h"
#include "support/TestMain.h"

#include <QtTest>

#include <cmath>

// Layout figures are stored in single precision; a hundredth of a twip is far above its
// rounding at window sizes yet far below anything a control could show.
static bool near(double actual, double expected)
{
    // A NaN on either side makes this false, so a figure that could not be computed counts as a
    // mismatch.
    return std::fabs(actual - expected) <= 0.01;
}

// This has to be a macro: QVERIFY2 returns from the function it stands in, so inside a helper
// function a failure would end only the helper. Both arguments appear more than once in the
// expansion and should have no side effects.
#define QCOMPARE_TWIPS(actual, expected)                                                           \
    QVERIFY2(near((actual), (expected)),                                                           \
        qPrintable(QStringLiteral("%1 = %2, expected %3")                                          \
                       .arg(QLatin1String(#actual))                                                \
                       .arg((actual), 0, 'f', 4)                                                   \
                       .arg((expected), 0, 'f', 4)))

static bool isSingle(double v)
{
    // The cast to float rounds and the cast back is exact, so the two are equal just when v needed
    // no rounding: 0.5 passes, 0.1 does not.
    return static_cast<double>(static_cast<float>(v)) == v;
}

static bool allSingle(const QRectF &r)
{
    // Right and bottom are left out because QRectF derives them by adding, and the sum of two
    // single-precision values need not be one itself.
    return isSingle(r.left()) && isSingle(r.top()) && isSingle(r.width()) && isSingle(r.height());
}

static bool sameGeometry(const QuestionGeometry &a, const QuestionGeometry &b)
{
    // The header rectangles are compared too, so a HeaderRow that writes something before it
    // refuses shows up as well.
    return a.lblQuest == b.lblQuest && a.cmdNext == b.cmdNext && a.ProgressBar == b.ProgressBar
        && a.picQuest == b.picQuest && a.imgQuest == b.imgQuest && a.txtQuest == b.txtQuest
        && a.Line1 == b.Line1 && a.txtOtv == b.txtOtv && a.optNum == b.optNum;
}

// A geometry that differs everywhere from what any layout sets, to see what was touched.
static QuestionGeometry marked()
{
    QuestionGeometry g;
    for (int i = 0; i < 5; ++i) {
        // The tops run from 1 to 5, so the rows also differ from each other, and they lie far
        // above the 600 twips where a question stack begins.
        g.txtOtv[i] = QRectF(120, 1 + i, 2, 3);
        g.optNum[i] = QRectF(6000, 1 + i, 735, 3);
    }
    return g;
}

// Qt Test runs the private slots and finds a test's rows through the slot with _data added to its
// name, so the two have to be renamed together.
class QuestionLayoutTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void questionStack_data();
    void questionStack();
    void tooSmallChangesNothing_data();
    void tooSmallChangesNothing();
    void lastAnswerIndexIsClamped_data();
    void lastAnswerIndexIsClamped();
    void narrowWindowGivesNoNegativeWidth();
    void headerRow_data();
    void headerRow();
    void grafTestPicture_data();
    void grafTestPicture();
    void pictureFitting_data();
    void pictureFitting();
    void placedInPixels_data();
    void placedInPixels();
};

// The table columns are int, and QFETCH needs the very type given to addColumn, hence int(Text)
// and int(Graf) in the rows. In tooSmallChangesNothing the value -1, outside this enum, selects
// the header row.
enum Kind { Text, Graf };

// Inner height 11080 makes the height unit 100 twips, so the factors read as given.
void QuestionLayoutTest::questionStack_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("lastAnswerIndex");
    // Columns in units are multiples of the height unit, (inner height - 1080) / 100. The gaps are
    // plain twips and do not grow with the window.
    QTest::addColumn<double>("frameUnits"); // 0: no frame
    QTest::addColumn<double>("frameGap");
    QTest::addColumn<double>("questionUnits");
    QTest::addColumn<double>("lineGap");
    QTest::addColumn<double>("rowsGap");
    QTest::addColumn<double>("rowUnits");
    QTest::addColumn<double>("rowGap");
    QTest::addColumn<int>("rowsPlaced");
    QTest::addColumn<double>("endTwips"); // where the stack ends: twips plus height units
    QTest::addColumn<double>("endUnits"); // (negative: not checked)

    // The fixed part is 600 + 110 + 115 + 4 * 45 = 1005 twips and the growing part 26.259 + 5 *
    // 14.748 = 99.999 units, so the last row ends at 11004.9 of 11080.
    QTest::newRow("text, five answers") << int(Text) << 4 << 0.0 << 0.0 << 26.259 << 110.0 << 115.0
                                        << 14.748 << 45.0 << 5 << 1005.0 << 99.999;
    // Extra share 15.4 on the question and on each shown row.
    QTest::newRow("text, two answers") << int(Text) << 1 << 0.0 << 0.0 << 41.659 << 110.0 << 115.0
                                       << 30.148 << 45.0 << 2 << -1.0 << -1.0;
    QTest::newRow("picture, five answers") << int(Graf) << 4 << 39.95 << 50.0 << 14.04 << 90.0
                                           << 95.0 << 9.13 << 50.0 << 5 << 1035.0 << 99.64;
    // Extra share 3.65625: five of them on the frame, one on the question and on every row.
    QTest::newRow("picture, two answers")
        << int(Graf) << 1 << 39.95 + 5 * 3.65625 << 50.0 << 14.04 + 3.65625 << 90.0 << 95.0
        << 12.78625 << 50.0 << 5 << -1.0 << -1.0;
}

void QuestionLayoutTest::questionStack()
{
    QFETCH(int, kind);
    QFETCH(int, lastAnswerIndex);
    QFETCH(double, frameUnits);
    QFETCH(double, frameGap);
    QFETCH(double, questionUnits);
    QFETCH(double, lineGap);
    QFETCH(double, rowsGap);
    QFETCH(double, rowUnits);
    QFETCH(double, rowGap);
    QFETCH(int, rowsPlaced);
    QFETCH(double, endTwips);
    QFETCH(double, endUnits);

    const double innerWidth = 7680;
    const double v = 100;
    const QSizeF inner(innerWidth, 1080 + 100 * v);
    const QuestionGeometry before = marked();
    QuestionGeometry g = before;
    // The picture sizes do not matter here, as imgQuest is not looked at in this test.
    const bool laidOut = kind == Text
        ? QuestionLayout::TextTest(g, inner, lastAnswerIndex)
        : QuestionLayout::GrafTest(g, inner, lastAnswerIndex, QSizeF(300, 200), QSizeF());
    QVERIFY(laidOut);

    // Carried on from the actual bottom of the item before, not the expected one, so a wrong
    // height fails where it arises and rounding does not add up.
    double top = 600;
    if (frameUnits > 0) {
        QCOMPARE(g.picQuest.left(), 120.0);
        QCOMPARE_TWIPS(g.picQuest.top(), top);
        QCOMPARE_TWIPS(g.picQuest.width(), innerWidth - 240);
        QCOMPARE_TWIPS(g.picQuest.height(), frameUnits * v);
        QVERIFY(allSingle(g.picQuest));
        top = g.picQuest.bottom() + frameGap;
    } else {
        QCOMPARE(g.picQuest, before.picQuest);
    }
    QCOMPARE(g.txtQuest.left(), 120.0);
    QCOMPARE_TWIPS(g.txtQuest.top(), top);
    QCOMPARE_TWIPS(g.txtQuest.width(), innerWidth - 240);
    QCOMPARE_TWIPS(g.txtQuest.height(), questionUnits * v);
    QVERIFY(allSingle(g.txtQuest));

    QCOMPARE(g.Line1.x1(), 180.0);
    QCOMPARE_TWIPS(g.Line1.x2(), innerWidth - 200);
    QCOMPARE_TWIPS(g.Line1.y1(), g.txtQuest.bottom() + lineGap);
    QCOMPARE(g.Line1.y2(), g.Line1.y1());

    top = g.Line1.y1() + rowsGap;
    for (int i = 0; i < 5; ++i) {
        // Reached by the text layout with two answers: rows 2 to 4 must keep their markers.
        if (i >= rowsPlaced) {
            QCOMPARE(g.txtOtv[i], before.txtOtv[i]);
            QCOMPARE(g.optNum[i], before.optNum[i]);
            continue;
        }
        QCOMPARE(g.txtOtv[i].left(), 120.0);
        QCOMPARE_TWIPS(g.txtOtv[i].top(), top);
        // At 7680 wide the text runs from 120 to 6700 and the option from 6825 to 7560, leaving
        // 125 between them and 120 at the right edge.
        QCOMPARE_TWIPS(g.txtOtv[i].width(), innerWidth - 1100);
        QCOMPARE_TWIPS(g.txtOtv[i].height(), rowUnits * v);
        QCOMPARE_TWIPS(g.optNum[i].left(), innerWidth - 855);
        QCOMPARE(g.optNum[i].width(), 735.0);
        QCOMPARE(g.optNum[i].top(), g.txtOtv[i].top());
        QCOMPARE(g.optNum[i].height(), g.txtOtv[i].height());
        QVERIFY(allSingle(g.txtOtv[i]) && allSingle(g.optNum[i]));
        top = g.txtOtv[i].bottom() + rowGap;
    }
    // The running top followed the results themselves. This end is worked out from constants
    // alone, so small errors that add up show here.
    if (endUnits >= 0)
        QCOMPARE_TWIPS(g.txtOtv[4].bottom(), endTwips + endUnits * v);
}

void QuestionLayoutTest::tooSmallChangesNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSizeF>("inner");
    // These sizes are one twip under the limits. At 1079 the height unit would be -0.01, and 480
    // is what the header row needs for four gaps of 120.
    QTest::newRow("text, 1079 high") << int(Text) << QSizeF(7680, 1079);
    QTest::newRow("text, 479 wide") << int(Text) << QSizeF(479, 6000);
    QTest::newRow("picture, 1079 high") << int(Graf) << QSizeF(7680, 1079);
    QTest::newRow("picture, 479 wide") << int(Graf) << QSizeF(479, 6000);
    QTest::newRow("header, 1334 high") << -1 << QSizeF(7680, 1334);
    QTest::newRow("header, 479 wide") << -1 << QSizeF(479, 6000);
}

void QuestionLayoutTest::tooSmallChangesNothing()
{
    QFETCH(int, kind);
    QFETCH(QSizeF, inner);
    const QuestionGeometry before = marked();
    QuestionGeometry g = before;
    bool laidOut = true;
    if (kind == Text)
        laidOut = QuestionLayout::TextTest(g, inner, 4);
    else if (kind == Graf)
        laidOut = QuestionLayout::GrafTest(g, inner, 4, QSizeF(300, 700), QSizeF(150, 100));
    else
        laidOut = QuestionLayout::HeaderRow(g, inner);
    QVERIFY(!laidOut);
    // Returning false is not enough: a refused layout must not have written part of its result
    // first.
    QVERIFY(sameGeometry(g, before));
}

// Rows beyond the fifth do not exist, and below 1 the picture layout's divisor could reach 0:
// such values are laid out as the nearest usable one.
void QuestionLayoutTest::lastAnswerIndexIsClamped_data()
{
    QTest::addColumn<double>("given");
    QTest::addColumn<int>("usedAs");
    QTest::newRow("7") << 7.0 << 4;
    QTest::newRow("5") << 5.0 << 4;
    QTest::newRow("0") << 0.0 << 1;
    QTest::newRow("-7 (divisor 0 in the picture layout)") << -7.0 << 1;
    // Ties go to the even neighbour, so 2.5 gives 2 where rounding up would give 3.
    QTest::newRow("2.5 halves to even") << 2.5 << 2;
    QTest::newRow("3.5 halves to even") << 3.5 << 4;
    QTest::newRow("+inf") << double(INFINITY) << 4;
    QTest::newRow("-inf") << -double(INFINITY) << 1;
    QTest::newRow("NaN, all rows") << double(NAN) << 4;
}

void QuestionLayoutTest::lastAnswerIndexIsClamped()
{
    QFETCH(double, given);
    QFETCH(int, usedAs);
    QCOMPARE(QuestionLayout::ClampedLastAnswerIndex(given), usedAs);

    const QSizeF inner(7680, 6000);
    for (int kind : { int(Text), int(Graf) }) {
        // Both start from the same markers, so a difference can come only from the index. The
        // figures themselves are checked in questionStack.
        QuestionGeometry expected = marked();
        QuestionGeometry actual = marked();
        if (kind == Text) {
            QVERIFY(QuestionLayout::TextTest(expected, inner, usedAs));
            QVERIFY(QuestionLayout::TextTest(actual, inner, given));
        } else {
            QVERIFY(QuestionLayout::GrafTest(expected, inner, usedAs, {}, {}));
            QVERIFY(QuestionLayout::GrafTest(actual, inner, given, {}, {}));
        }
        QVERIFY2(sameGeometry(actual, expected), kind == Text ? "text" : "picture");
    }
}

// Below 1100 twips inside, the answer texts would get a negative width.
void QuestionLayoutTest::narrowWindowGivesNoNegativeWidth()
{
    // 480 is the narrowest width accepted, and at 1099 the difference width - 1100 is still
    // negative.
    for (double width : { 480.0, 700.0, 1099.0 }) {
        QuestionGeometry g = marked();
        QVERIFY(QuestionLayout::TextTest(g, QSizeF(width, 6000), 4));
        for (const QRectF &r : g.txtOtv)
            QCOMPARE(r.width(), 0.0);
        // The option column is not held back: at 480 wide its left edge lies at -375.
        QCOMPARE_TWIPS(g.optNum[0].left(), width - 855);
        g = marked();
        QVERIFY(QuestionLayout::GrafTest(g, QSizeF(width, 6000), 1, {}, {}));
        for (const QRectF &r : g.txtOtv)
            QCOMPARE(r.width(), 0.0);
    }
}

void QuestionLayoutTest::headerRow_data()
{
    QTest::addColumn<double>("innerWidth");
    QTest::addColumn<double>("unit");
    // The unit is (innerWidth - 480) / 3, as three equal items share what four gaps of 120 leave.
    // For 1080 that is 200, with left edges at 120, 440 and 760.
    QTest::newRow("1080 wide") << 1080.0 << 200.0;
    QTest::newRow("480 wide, nothing to share") << 480.0 << 0.0;
    QTest::newRow("8000 wide") << 8000.0 << 7520.0 / 3;
}

void QuestionLayoutTest::headerRow()
{
    QFETCH(double, innerWidth);
    QFETCH(double, unit);
    QuestionGeometry g;
    QVERIFY(QuestionLayout::HeaderRow(g, QSizeF(innerWidth, 1335)));
    const QRectF expected[] = { { 120, 120, unit, 375 }, { unit + 240, 120, unit, 375 },
        { 2 * unit + 360, 120, unit, 375 } };
    const QRectF actual[] = { g.lblQuest, g.cmdNext, g.ProgressBar };
    for (int i = 0; i < 3; ++i) {
        QCOMPARE_TWIPS(actual[i].left(), expected[i].left());
        QCOMPARE_TWIPS(actual[i].width(), expected[i].width());
        QCOMPARE(actual[i].top(), 120.0);
        QCOMPARE(actual[i].height(), 375.0);
        QVERIFY(allSingle(actual[i]));
    }
    QCOMPARE_TWIPS(g.ProgressBar.right() + 120, innerWidth);
}

// The picture layout's frame is 900 x 600 inside with an inner width of 1140 and a height unit
// of 600 / 39.95 (five answers).
void QuestionLayoutTest::grafTestPicture_data()
{
    QTest::addColumn<QSizeF>("stored");
    QTest::addColumn<QSizeF>("own");
    QTest::addColumn<QRectF>("image");

    // A stored size that fits is centred as it is: (900 - 300) / 2 = 300 and (600 - 200) / 2 =
    // 200, counted from the inside of the frame.
    QTest::newRow("stored size fits, shown as stored")
        << QSizeF(300, 200) << QSizeF(150, 100) << QRectF(300, 200, 300, 200);
    QTest::newRow("stored size fills the frame exactly")
        << QSizeF(900, 600) << QSizeF(150, 100) << QRectF(0, 0, 900, 600);
    // 700 exceeds the frame's 600, so the stored size is dropped and the own size taken four
    // times, 600 x 400.
    QTest::newRow("too high, fourfold own size")
        << QSizeF(300, 700) << QSizeF(150, 100) << QRectF(150, 100, 600, 400);
    // Four times 300 x 100 is 1200 x 400. The width fits by the ratio 900 / 1200 = 0.75, which
    // shrinks both sides to 900 x 300.
    QTest::newRow("too wide, fourfold shrunk")
        << QSizeF(1000, 100) << QSizeF(300, 100) << QRectF(0, 150, 900, 300);
    QTest::newRow("too high, empty picture")
        << QSizeF(300, 700) << QSizeF() << QRectF(450, 300, 0, 0);
    // A negative size is not too large, so the own size is not called on; it counts as 0 and
    // leaves an empty image at the centre.
    QTest::newRow("negative stored size")
        << QSizeF(-300, -200) << QSizeF(150, 100) << QRectF(450, 300, 0, 0);
}

void QuestionLayoutTest::grafTestPicture()
{
    QFETCH(QSizeF, stored);
    QFETCH(QSizeF, own);
    QFETCH(QRectF, image);
    QuestionGeometry g;
    QVERIFY(QuestionLayout::GrafTest(g, QSizeF(1140, 1080 + 100 * (600 / 39.95)), 4, stored, own));
    QCOMPARE_TWIPS(g.picInner().width(), 900.0);
    QVERIFY(std::fabs(g.picInner().height() - 600.0) < 1e-3);
    QCOMPARE_TWIPS(g.imgQuest.left(), image.left());
    QCOMPARE_TWIPS(g.imgQuest.top(), image.top());
    QCOMPARE_TWIPS(g.imgQuest.width(), image.width());
    QCOMPARE_TWIPS(g.imgQuest.height(), image.height());
}

// GrafScale and SetAutoScale on a frame of exactly 900 x 600 inside.
void QuestionLayoutTest::pictureFitting_data()
{
    QTest::addColumn<int>("step"); // 0: GrafScale with the size
    QTest::addColumn<QSizeF>("size"); // stored size, or the picture's own size
    QTest::addColumn<QRectF>("image");

    QTest::newRow("GrafScale 300x200") << 0 << QSizeF(300, 200) << QRectF(300, 200, 300, 200);
    // GrafScale centres without shrinking, so the top turns negative: (600 - 700) / 2 = -50.
    QTest::newRow("GrafScale 300x700 overhangs")
        << 0 << QSizeF(300, 700) << QRectF(300, -50, 300, 700);
    QTest::newRow("step 8, fourfold fits") << 8 << QSizeF(150, 100) << QRectF(150, 100, 600, 400);
    QTest::newRow("step 8, width ratio 0.75") << 8 << QSizeF(300, 100) << QRectF(0, 150, 900, 300);
    QTest::newRow("step 8, height ratio 0.5") << 8 << QSizeF(100, 300) << QRectF(350, 0, 200, 600);
    QTest::newRow("step 7, 200 %") << 7 << QSizeF(100, 100) << QRectF(350, 200, 200, 200);
    // The percentage applies to the own size, and halves are kept: (900 - 75) / 2 = 412.5.
    QTest::newRow("step 3, 75 %") << 3 << QSizeF(100, 100) << QRectF(412.5, 262.5, 75, 75);
    QTest::newRow("step 4, 100 %") << 4 << QSizeF(100, 100) << QRectF(400, 250, 100, 100);
    QTest::newRow("step 8, empty picture") << 8 << QSizeF() << QRectF(450, 300, 0, 0);
}

void QuestionLayoutTest::pictureFitting()
{
    QFETCH(int, step);
    QFETCH(QSizeF, size);
    QFETCH(QRectF, image);
    QuestionGeometry g;
    // The frame's own place, 120 and 600, must not show up in the image's place, which counts from
    // inside the frame.
    g.picQuest = QRectF(120, 600, 900, 600);
    if (step == 0)
        QuestionLayout::GrafScale(g, size);
    else
        QuestionLayout::SetAutoScale(g, step, size);
    QCOMPARE_TWIPS(g.imgQuest.left(), image.left());
    QCOMPARE_TWIPS(g.imgQuest.top(), image.top());
    QCOMPARE_TWIPS(g.imgQuest.width(), image.width());
    QCOMPARE_TWIPS(g.imgQuest.height(), image.height());
    QCOMPARE(g.picQuest, QRectF(120, 600, 900, 600));
}

// Where a place in twips lands on the screen: every edge rounded on its own, so that neighbours
// never overlap or gap, at the usual 96 dpi and at 120.
void QuestionLayoutTest::placedInPixels_data()
{
    QTest::addColumn<QRectF>("twips");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("Next at 96 dpi")
        << QRectF(2895, 120, 2655, 375) << 96.0 << QRect(193, 8, 177, 25);
    // A pixel is 12 twips here. The right edge 5550 / 12 = 462.5 goes to 463 and the left edge
    // 241.25 to 241, so the width is 222. Rounding the width by itself, 221.25, would give 221.
    QTest::newRow("Next at 120 dpi")
        << QRectF(2895, 120, 2655, 375) << 120.0 << QRect(241, 10, 222, 31);
    // Halves go up: edges at 0.5, 1.5 and 2.5 pixels become 1, 2 and 3. Rounding to even would
    // give 0, 2 and 2.
    QTest::newRow("half a pixel at 96 dpi")
        << QRectF(7.5, 22.5, 15, 15) << 96.0 << QRect(1, 2, 1, 1);
    QTest::newRow("a test window at 120 dpi")
        << QRectF(0, 0, 8400, 6100) << 120.0 << QRect(0, 0, 700, 508);
}

void QuestionLayoutTest::placedInPixels()
{
    QFETCH(QRectF, twips);
    QFETCH(double, dpi);
    QFETCH(QRect, pixels);
    QCOMPARE(Twips::rectToPixels(twips, dpi, dpi), pixels);
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
ERUDAN_TEST_GUILESS_MAIN(QuestionLayoutTest)
#include "tst_questionlayout.moc"
