#include "core/GeneralValue.h"

#include "core/NumberForm.h"
#include "core/Rounding.h"

#include <cmath>
#include <limits>

GeneralValue GeneralValue::number(double value)
{
    GeneralValue v;
    v.m_kind = Kind::Number;
    v.m_number = value;
    return v;
}

GeneralValue GeneralValue::text(const QString &value)
{
    GeneralValue v;
    v.m_kind = Kind::Text;
    v.m_text = value;
    return v;
}

double GeneralValue::toDouble() const
{
    switch (m_kind) {
    case Kind::Empty:
        return 0.0;
    case Kind::Number:
        return m_number;
    case Kind::Text: {
        double d = 0.0;
        return parseNumber(m_text.trimmed(), &d) ? d : 0.0;
    }
    }
    return 0.0;
}

int GeneralValue::toIndex() const
{
    return roundClamped(
        toDouble(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

float GeneralValue::toFloat() const
{
    return static_cast<float>(toDouble());
}

QString GeneralValue::toCaption() const
{
    if (m_kind == Kind::Text)
        return m_text;
    const double d = toDouble();
    QString digits;
    // The size test comes first, so infinity and NaN never reach the cast, and whole numbers below
    // 1e15 print without an exponent. 0.5 takes the other branch and reads " 0.5".
    if (std::fabs(d) < 1e15 && d == std::trunc(d))
        digits = QString::number(static_cast<qint64>(d));
    else
        digits = QString::number(d, 'g', 15);
    return d < 0 ? digits : QLatin1Char(' ') + digits;
}

bool GeneralValue::parseNumber(QStringView field, double *value)
{
    return NumberForm::toDouble(field, value);
}
