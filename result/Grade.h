#pragma once

#include <QStringView>

#include <array>

class GeneralValue;
struct RunState;

namespace Result {

constexpr int LowestGrade = 2;

// The school grade of a run: floor(5 * (right / ask + 0.11)), never below 2. It matches the
// share bounds 0.49 (3), 0.69 (4) and 0.89 (5) for every count asked from 1 to 50.
// A run that asked nothing (ask 0 or below) or a count that is not a finite number grades 2
// instead of dividing by it. The result is kept within the 16-bit range the digit is printed in.
int grade(double right, double ask);
int grade(const RunState &state);

// The caption of the result window: "Результат ответа:", the right count, " из", the count
// asked, the numbers in caption form (7 of 10 gives "Результат ответа: 7 из 10").
QString caption(const RunState &state);

// The password check of the OK command: the typed text padded with blanks to five characters,
// each character's code page 1251 code compared with password code slots 6 to 10 in order.
// A character the code page cannot write never matches; nor does a text longer than five.
bool passwordMatches(QStringView typed, const RunState &state);

} // namespace Result
