#include "core/GeneralValue.h"

#include "core/Rounding.h"

#include <QByteArray>

#include <cmath>
#include <charconv>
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
    return roundClamped(toDouble(), std::numeric_limits<int>::min(),
                        std::numeric_limits<int>::max());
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
    if (std::fabs(d) < 1e15 && d == std::trunc(d))
        digits = QString::number(static_cast<qint64>(d));
    else
        digits = QString::number(d, 'g', 15);
    return d < 0 ? digits : QLatin1Char(' ') + digits;
}

bool GeneralValue::parseNumber(QStringView field, double *value)
{
    const qsizetype n = field.size();
    qsizetype i = 0;
    if (i < n && (field[i] == u'+' || field[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && field[i].unicode() >= u'0' && field[i].unicode() <= u'9') {
        ++i;
        ++digits;
    }
    if (i < n && field[i] == u'.') {
        ++i;
        while (i < n && field[i].unicode() >= u'0' && field[i].unicode() <= u'9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (field[i] == u'E' || field[i] == u'e')) {
        ++i;
        if (i < n && (field[i] == u'+' || field[i] == u'-'))
            ++i;
        qsizetype expDigits = 0;
        while (i < n && field[i].unicode() >= u'0' && field[i].unicode() <= u'9') {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    // The form is plain ASCII and locale-free now; from_chars never looks at the locale.
    const QByteArray ascii = field.toLatin1();
    const char *first = ascii.constData();
    const char *last = first + ascii.size();
    const bool negative = *first == '-';
    if (*first == '+' || *first == '-')
        ++first;
    double d = 0.0;
    const auto result = std::from_chars(first, last, d);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond double range: an overflow is infinite, an underflow is 0.
        const bool tiny = ascii.contains("e-") || ascii.contains("E-");
        d = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc() || result.ptr != last) {
        return false;
    }
    if (value)
        *value = negative ? -d : d;
    return true;
}
