#pragma once

#include <QtGlobal>

#include <cstdint>

// The plain form of a number ("12", "-3", "12.5") taken straight from its digits, inline: a
// test file holds some 550 of them, and the loader reads them from its undecoded bytes.
namespace NumberForm::Plain {

inline bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// A valid form taken apart: value = ±mantissa × 10^power when the mantissa is exact.
struct Scanned
{
    bool negative = false;
    uint64_t mantissa = 0;
    bool zero = true;
    bool exact = true; // the mantissa holds every significant digit
    long long power = 0;
    // Decimal exponent of the leading significant digit (12.5: 1, 0.05: -2, 3E+400: 400);
    // only its sign is used, to tell an overflow from an underflow.
    long long leadingExponent = 0;
};

constexpr int MaxExactDigits = 19; // fit a uint64_t

// The plain form at p, an optional sign and decimal digits with an optional full stop, taken
// up to the first other character; the number of digits (0 when there are none).
template<class Char> inline long long scanPlainPrefix(const Char *&p, const Char *end, Scanned &out)
{
    if (p < end && (*p == u'-' || *p == u'+'))
        out.negative = *p++ == u'-';
    const Char *digitsStart = p;
    uint64_t mantissa = 0;
    for (; p < end && isDigit(*p); ++p)
        mantissa = mantissa * 10 + (*p - u'0');
    long long digits = p - digitsStart;
    long long fraction = 0;
    if (p < end && *p == u'.') {
        const Char *fractionStart = ++p;
        for (; p < end && isDigit(*p); ++p)
            mantissa = mantissa * 10 + (*p - u'0');
        fraction = p - fractionStart;
        digits += fraction;
    }
    // No such form reaches the range limits, where leadingExponent would be needed.
    out.mantissa = mantissa;
    out.zero = mantissa == 0;
    out.exact = true;
    out.power = -fraction;
    return digits;
}

// mantissa × 10^power rounded to the nearest float in one step, where both operands are exact;
// false where that cannot be done so.
inline bool exactFloat(uint64_t mantissa, long long power, float *value)
{
    static constexpr float powers[]
        = { 1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f };
    if (power == 0) {
        *value = float(mantissa); // one rounding, from the exact integer
        return true;
    }
    if (mantissa > (uint64_t(1) << 24) || power < -10 || power > 10)
        return false;
    *value = power > 0 ? float(mantissa) * powers[power] : float(mantissa) / powers[-power];
    return true;
}

// The plain form at the start of the size characters at begin, when it can be taken straight
// from its digits: the number of characters taken and *value; 0 where the text does not begin so.
template<class Char> inline qsizetype floatPrefix(const Char *begin, qsizetype size, float *value)
{
    const Char *p = begin;
    Scanned s;
    const long long digits = scanPlainPrefix(p, begin + size, s);
    float f = 0.0f;
    if (digits == 0 || digits > MaxExactDigits || !(s.zero || exactFloat(s.mantissa, s.power, &f)))
        return 0;
    if (value)
        *value = s.negative ? -f : f;
    return p - begin;
}

} // namespace NumberForm::Plain
