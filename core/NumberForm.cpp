/*
 * Turns the text of a number into a double or a float without regard to locale. A field is first
 * taken apart into sign, mantissa and power of ten, by scanPlain for the common forms and by
 * scanAny for the rest. Where mantissa and power allow a single correctly rounded operation, the
 * value is computed from them; otherwise the digits go to std::from_chars. The sign is set aside
 * throughout and put back at the end.
 */
#include "core/NumberForm.h"
#include "core/PlainNumber.h"

#include <QVarLengthArray>

#include <charconv>
#include <cstdint>
#include <limits>

namespace {

using namespace NumberForm::Plain;

// The common forms, "12", "-3", "12.5", with at most MaxExactDigits digits and no exponent,
// in one pass; false leaves everything else to scan().
inline bool scanPlain(QStringView field, Scanned &out)
{
    const char16_t *p = field.utf16();
    const char16_t *end = p + field.size();
    const long long digits = scanPlainPrefix(p, end, out);
    // The digit count is tested after the pass: beyond 19 digits the mantissa may have wrapped and
    // must not be used.
    return p == end && digits > 0 && digits <= MaxExactDigits;
}

// Any valid form, the slow way.
bool scanAny(QStringView field, Scanned &out)
{
    // A failed scanPlain may have left a sign or a partial mantissa behind.
    out = Scanned {};
    int significantDigits = 0; // leading zeros not counted
    const qsizetype n = field.size();
    qsizetype i = 0;
    if (i < n && (field[i] == u'+' || field[i] == u'-')) {
        out.negative = field[i] == u'-';
        ++i;
    }
    // For "0.05" it starts at 1 and has reached -2 at the 5, which gives leadingExponent -2,
    // mantissa 5 and power -2. An integer of 21 significant digits keeps 19 and gets power 2.
    long long position = 0; // decimal exponent of the digit about to be read, plus one
    // Digits beyond the exact ones are dropped (the value is then inexact and taken the slow
    // way); the power keeps the kept digits in their places.
    auto digit = [&out, &position, &significantDigits](char16_t c, bool fraction) {
        --position;
        if (significantDigits == 0 && c == u'0') {
            if (fraction)
                --out.power;
            return;
        }
        if (significantDigits == 0)
            out.leadingExponent = position;
        ++significantDigits;
        if (significantDigits <= MaxExactDigits) {
            out.mantissa = out.mantissa * 10 + (c - u'0');
            if (fraction)
                --out.power;
        } else if (!fraction) {
            ++out.power;
        }
    };
    const qsizetype intStart = i;
    while (i < n && isDigit(field[i].unicode()))
        ++i;
    long long digits = i - intStart;
    position = digits;
    for (qsizetype k = intStart; k < i; ++k)
        digit(field[k].unicode(), false);
    if (i < n && field[i] == u'.') {
        ++i;
        for (; i < n && isDigit(field[i].unicode()); ++i, ++digits)
            digit(field[i].unicode(), true);
    }
    // Refuses an empty field, a lone sign or full stop, and "E5".
    if (digits == 0)
        return false;
    out.zero = significantDigits == 0;
    out.exact = significantDigits <= MaxExactDigits;
    if (i < n && (field[i] == u'E' || field[i] == u'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (field[i] == u'+' || field[i] == u'-')) {
            negativeExponent = field[i] == u'-';
            ++i;
        }
        long long e = 0;
        qsizetype expDigits = 0;
        // The cap keeps a long run of exponent digits from overflowing.
        for (; i < n && isDigit(field[i].unicode()); ++i, ++expDigits)
            e = qMin<long long>(e * 10 + (field[i].unicode() - u'0'), 1'000'000'000LL);
        if (expDigits == 0)
            return false;
        out.power += negativeExponent ? -e : e;
        out.leadingExponent += negativeExponent ? -e : e;
    }
    return i == n;
}

inline bool scan(QStringView field, Scanned &out)
{
    return scanPlain(field, out) || scanAny(field, out);
}

// The form without its sign, as ASCII for from_chars.
QVarLengthArray<char, 64> unsignedAscii(QStringView field)
{
    // from_chars takes no leading plus. The narrowing below loses nothing, since scan has let only
    // ASCII through.
    if (!field.isEmpty() && (field[0] == u'+' || field[0] == u'-'))
        field = field.mid(1);
    QVarLengthArray<char, 64> ascii;
    for (QChar c : field)
        ascii.append(char(c.unicode()));
    return ascii;
}

} // namespace

namespace NumberForm {

bool toDouble(QStringView field, double *value)
{
    Scanned s;
    if (!scan(field, s))
        return false;
    double d = 0.0;
    // 1e22 is the largest power of ten that a double holds exactly.
    static constexpr double powers[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
        1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
    // Comes first so that "0E999" is plain zero, whatever its exponent.
    if (s.zero) {
        d = 0.0;
    } else if (s.exact && s.power == 0) {
        d = double(s.mantissa); // one rounding, from the exact integer
    } else if (s.exact && s.mantissa <= (uint64_t(1) << 53) && s.power >= -22 && s.power <= 22) {
        // Both operands exact: the one multiplication or division rounds correctly.
        d = s.power > 0 ? double(s.mantissa) * powers[s.power]
                        : double(s.mantissa) / powers[-s.power];
    } else {
        const QVarLengthArray<char, 64> ascii = unsignedAscii(field);
        const char *first = ascii.constData();
        const char *last = first + ascii.size();
        const auto result = std::from_chars(first, last, d);
        // from_chars reports both ends of the range alike and leaves d unset, so the leading
        // digit's exponent decides: 400 for "3E+400" gives infinity, -400 for "1E-400" gives 0.
        if (result.ec == std::errc::result_out_of_range)
            d = s.leadingExponent >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
        else if (result.ec != std::errc() || result.ptr != last)
            return false;
    }
    // A null value only asks whether the field is a number.
    if (value)
        *value = s.negative ? -d : d;
    return true;
}

FloatResult toFloat(QStringView field, float *value)
{
    Scanned s;
    if (!scan(field, s))
        return FloatResult::NotANumber;
    float f = 0.0f;
    // Never goes through a double, as rounding twice can miss the nearest float. "12.5" is taken
    // as 125 / 10; a mantissa above 2^24 with a fraction goes to from_chars.
    if (!s.zero && !(s.exact && exactFloat(s.mantissa, s.power, &f))) {
        const QVarLengthArray<char, 64> ascii = unsignedAscii(field);
        const char *first = ascii.constData();
        const char *last = first + ascii.size();
        const auto result = std::from_chars(first, last, f);
        if (result.ec == std::errc::result_out_of_range) {
            // "4E38" is refused and *value left untouched, while "1E-50" becomes 0.
            if (s.leadingExponent >= 0)
                return FloatResult::OutOfRange;
            f = 0.0f;
        } else if (result.ec != std::errc() || result.ptr != last) {
            return FloatResult::NotANumber;
        }
    }
    if (value)
        *value = s.negative ? -f : f;
    return FloatResult::Ok;
}

} // namespace NumberForm

namespace NumberForm {

// "12.5,7" gives 4 and 12.5. What follows the prefix is not judged: "12E3" gives 2 and 12, so the
// caller must look at the next character.
qsizetype plainFloatPrefix(QStringView text, float *value)
{
    return floatPrefix(text.utf16(), text.size(), value);
}

} // namespace NumberForm
