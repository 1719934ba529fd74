#include "core/GeneralValue.h"

#include "core/Rounding.h"

#include <QByteArray>

#include <charconv>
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
    if (std::fabs(d) < 1e15 && d == std::trunc(d))
        digits = QString::number(static_cast<qint64>(d));
    else
        digits = QString::number(d, 'g', 15);
    return d < 0 ? digits : QLatin1Char(' ') + digits;
}

namespace {

inline bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Decimal exponent of the leading significant digit of a valid, non-zero number form (12.5 gives
// 1, 0.05 gives -2, 3E+400 gives 400); only its sign is needed, to tell overflow from underflow.
long long leadingExponent(QStringView form)
{
    qsizetype i = 0;
    if (form[i] == u'+' || form[i] == u'-')
        ++i;
    long long lead = 0;
    bool found = false;
    long long intDigits = 0;
    for (; i < form.size() && isDigit(form[i]); ++i) {
        if (!found && form[i] != u'0') {
            found = true;
            lead = -intDigits; // corrected below once the digits before the point are counted
        }
        ++intDigits;
    }
    if (found)
        lead += intDigits - 1;
    if (i < form.size() && form[i] == u'.') {
        ++i;
        for (long long j = 1; i < form.size() && isDigit(form[i]); ++i, ++j) {
            if (!found && form[i] != u'0') {
                found = true;
                lead = -j;
            }
        }
    }
    if (i < form.size()) { // the exponent; clamped, its sign is what matters
        ++i;
        const bool negative = form[i] == u'-';
        if (form[i] == u'+' || form[i] == u'-')
            ++i;
        long long e = 0;
        for (; i < form.size(); ++i)
            e = qMin<long long>(e * 10 + (form[i].unicode() - u'0'), 1'000'000'000LL);
        lead += negative ? -e : e;
    }
    return lead;
}

} // namespace

bool GeneralValue::parseNumber(QStringView field, double *value)
{
    const qsizetype n = field.size();
    qsizetype i = 0;
    if (i < n && (field[i] == u'+' || field[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(field[i])) {
        ++i;
        ++digits;
    }
    if (i < n && field[i] == u'.') {
        ++i;
        while (i < n && isDigit(field[i])) {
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
        while (i < n && isDigit(field[i])) {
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
        d = leadingExponent(field) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc() || result.ptr != last) {
        return false;
    }
    if (value)
        *value = negative ? -d : d;
    return true;
}
