#pragma once

#include <QByteArrayView>
#include <QStringView>

// The numbers of the data files: an optional sign, decimal digits with an optional full stop
// (at least one digit), and an optional exponent E or e with an optional sign and digits.
// Never locale-dependent; hexadecimal and "D" exponents are not numbers.
namespace NumberForm {

// Beyond the double range an overflow gives an infinite value and an underflow 0.
bool toDouble(QStringView field, double *value);

enum class FloatResult { Ok, NotANumber, OutOfRange };
// Rounded straight from the digits to the nearest float; an underflow gives 0.
FloatResult toFloat(QStringView field, float *value);
// The plain form at the start of text (an optional sign, digits with an optional full stop, no
// exponent) when toFloat would take it straight from its digits: the number of characters it
// takes, its value as toFloat gives it; 0 where the text does not begin so.
qsizetype plainFloatPrefix(QStringView text, float *value);
// The reader takes the same form from its undecoded bytes with NumberForm::Plain::floatPrefix
// (PlainNumber.h), inline.

} // namespace NumberForm
