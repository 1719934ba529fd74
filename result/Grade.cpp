#include "result/Grade.h"

#include "core/Cp1251.h"
#include "core/GlobalModul.h"

#include <QString>

#include <cmath>
#include <limits>

namespace Result {

int grade(double right, double ask)
{
    if (!std::isfinite(ask) || !std::isfinite(right) || !(ask > 0.0))
        return LowestGrade;
    const double g = std::floor(5.0 * (right / ask + 0.11));
    if (!(g >= LowestGrade))
        return LowestGrade;
    const double highest = std::numeric_limits<int16_t>::max();
    return g > highest ? int(highest) : int(g);
}

int grade(const GlobalModul &state)
{
    return grade(
        state[GlobalModul::RightCount].toDouble(), state[GlobalModul::AskCount].toDouble());
}

QString caption(const GlobalModul &state)
{
    return QStringLiteral("Результат ответа:") + state[GlobalModul::RightCount].toCaption()
        + QStringLiteral(" из") + state[GlobalModul::AskCount].toCaption();
}

bool passwordMatches(QStringView typed, const GlobalModul &state)
{
    if (typed.size() > GlobalModul::PasswordLength)
        return false;
    for (int k = 0; k < GlobalModul::PasswordLength; ++k) {
        const int code = k < typed.size() ? Cp1251::codeOf(typed[k]) : ' ';
        if (code < 0)
            return false;
        const auto slot = static_cast<GlobalModul::Slot>(GlobalModul::PasswordCodes + k);
        if (state[slot] != double(code))
            return false;
    }
    return true;
}

} // namespace Result
