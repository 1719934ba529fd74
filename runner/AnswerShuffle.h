#pragma once

#include <array>
#include <cstdint>

class RandomSource;

// The answers of a question in a new random order, as the test window shows them (RandomOtv).
//
// The source is reseeded from its time of day, then the answers 1 to n (n = lastAnswerIndex + 1,
// rounded halves to even, at most five) are shuffled top down: for m = n down to 1 element m
// changes place with one of 1..m, so n numbers are drawn. Elements n + 1 to 5 keep their own
// numbers.
//
// The result is AnswerOrder: [1..5] the stored answer (1 to 5) shown in display row r - 1, and
// [0] the display row of the right answer. rightAnswer counts answers from 0; a right answer
// that is none of the five answers stays in [0] as it was given (rounded), and names no row.
std::array<int16_t, 6> shuffleAnswers(
    double rightAnswer, double lastAnswerIndex, RandomSource &random);
