/*
 * Computes the grade and the caption from the counts in a RunState and checks a typed password
 * against its code slots, keeping nothing between calls.
 */
#include "result/Grade.h"

#include "core/Cp1251.h"
#include "core/RunState.h"

#include <QString>

#include <cmath>
#include <limits>

namespace Result {

int grade(double right, double ask)
{
    if (!std::isfinite(ask) || !std::isfinite(right) || !(ask > 0.0))
        return LowestGrade;
    // For 7 right of 10 this is 5 * (0.7 + 0.11) = 4.05, so 4; 10 of 10 gives 5.55, so 5.
    const double g = std::floor(5.0 * (right / ask + 0.11));
    if (!(g >= LowestGrade))
        return LowestGrade;
    const double highest = std::numeric_limits<int16_t>::max();
    // A tiny ask can push the quotient to infinity, so the limit is applied before the cast to
    // int.
    return g > highest ? int(highest) : int(g);
}

int grade(const RunState &state)
{
    return grade(state[RunState::RightCount].toDouble(), state[RunState::AskCount].toDouble());
}

QString caption(const RunState &state)
{
    return QStringLiteral("Результат ответа:") + state[RunState::RightCount].toCaption()
        + QStringLiteral(" из") + state[RunState::AskCount].toCaption();
}

bool passwordMatches(QStringView typed, const RunState &state)
{
    if (typed.size() > RunState::PasswordLength)
        return false;
    for (int k = 0; k < RunState::PasswordLength; ++k) {
        // Typed "ab" is compared as "ab" and three blanks.
        const int code = k < typed.size() ? Cp1251::codeOf(typed[k]) : ' ';
        if (code < 0)
            return false;
        const auto slot = static_cast<RunState::Slot>(RunState::PasswordCodes + k);
        if (state[slot] != double(code))
            return false;
    }
    return true;
}

} // namespace Result
