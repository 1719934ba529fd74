#include "core/RandomSource.h"
#include "runner/AnswerShuffle.h"

#include <QtTest>

#include <algorithm>

namespace {

QList<int> shown(const std::array<int16_t, 6> &order)
{
    return { order[1], order[2], order[3], order[4], order[5] };
}

} // namespace

class AnswerShuffleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Whatever the seed: a permutation of the five answers that moves only the question's own,
    // with [0] naming the row the right answer went to. The source handed in reseeds once.
    void permutationTracksTheRightAnswer_data()
    {
        QTest::addColumn<int>("answers");
        QTest::addColumn<int>("right");
        QTest::addColumn<double>("seed");
        for (int answers = 2; answers <= 5; ++answers) {
            for (double seed : { 0.0, 3600.25, 86399.999 }) {
                const int right = int(seed) % answers;
                QTest::addRow("%d answers, seed %g", answers, seed) << answers << right << seed;
            }
        }
    }
    void permutationTracksTheRightAnswer()
    {
        QFETCH(int, answers);
        QFETCH(int, right);
        QFETCH(double, seed);
        int reseeds = 0;
        RandomSource given;
        given.setClock([&] { return ++reseeds, seed; });

        const auto order = shuffleAnswers(right, answers - 1, given);
        QCOMPARE(reseeds, 1);
        QList<int> sorted = shown(order);
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, QList<int>({ 1, 2, 3, 4, 5 }));
        for (int p = answers + 1; p <= 5; ++p)
            QCOMPARE(int(order[size_t(p)]), p);
        QVERIFY(order[0] >= 0 && order[0] < answers);
        QCOMPARE(int(order[size_t(order[0] + 1)]), right + 1);
        QCOMPARE(shown(shuffleAnswers(right, answers - 1, given)), shown(order)); // same seed
    }

    // One draw per answer, the last pass with m = 1 included; j = floor(r * m) + 1.
    void drawsFollowTheBook_data()
    {
        QTest::addColumn<int>("answers");
        QTest::addColumn<double>("draw");
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<int>("rightRow"); // of stored answer 3 (right answer 2)
        QTest::newRow("3 answers, all j = 1") << 3 << 0.0 << QList<int> { 2, 3, 1, 4, 5 } << 1;
        QTest::newRow("3 answers, all j = m") << 3 << 0.99 << QList<int> { 1, 2, 3, 4, 5 } << 2;
        QTest::newRow("5 answers, all j = 1") << 5 << 0.0 << QList<int> { 2, 3, 4, 5, 1 } << 1;
    }
    void drawsFollowTheBook()
    {
        QFETCH(int, answers);
        QFETCH(double, draw);
        QFETCH(QList<int>, order);
        QFETCH(int, rightRow);
        RandomSource given;
        int draws = 0;
        given.setDraw([&] { return ++draws, draw; });
        const auto got = shuffleAnswers(2, answers - 1, given);
        QCOMPARE(draws, answers);
        QCOMPARE(shown(got), order);
        QCOMPARE(int(got[0]), rightRow);
    }

    // A right answer that is none of the answers names no row: it stays as given.
    void rightAnswerBeyondTheAnswersNamesNoRow()
    {
        RandomSource given;
        given.setDraw([] { return 0.0; });
        QCOMPARE(int(shuffleAnswers(7, 4, given)[0]), 7);
    }
};

QTEST_GUILESS_MAIN(AnswerShuffleTest)
#include "tst_answershuffle.moc"
