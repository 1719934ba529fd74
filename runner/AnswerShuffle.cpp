/*
 * Shuffles the answer numbers, then looks up the row where the right answer landed, which is known
 * only once the shuffle is done.
 */
#include "runner/AnswerShuffle.h"

#include "core/RandomSource.h"
#include "core/Rounding.h"

#include <QtGlobal>

#include <utility>

std::array<int16_t, 6> shuffleAnswers(
    double rightAnswer, double lastAnswerIndex, RandomSource &random)
{
    random.reseedFromTimeOfDay();
    std::array<int16_t, 6> order {};
    order[0] = int16_t(roundClamped(rightAnswer, -32768, 32767));
    // Only five answers exist, whatever the file says.
    const int n = roundClamped(lastAnswerIndex + 1, 0, 5);
    for (int p = 1; p <= 5; ++p)
        order[size_t(p)] = int16_t(p);
    for (int m = n; m >= 1; --m) {
        const int j = qBound(1, random.pick(m), m);
        std::swap(order[size_t(m)], order[size_t(j)]);
    }
    for (int p = 1; p <= 5; ++p) {
        // order[p] counts from 1, order[0] from 0. With rows 3, 1, 2 and right answer 0, p = 2
        // matches and order[0] becomes 1. Without the break, p = 3 would then match the new value.
        if (order[size_t(p)] - 1 == order[0]) {
            order[0] = int16_t(p - 1);
            break;
        }
    }
    return order;
}
