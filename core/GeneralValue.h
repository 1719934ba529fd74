#pragma once

#include <QString>

// One slot of a run state: empty, a number or a text.
// The program only counts, copies, compares, converts for captions and grades with it.
// A text used as a number counts as the number it spells, or as 0 when it spells none;
// the test loader refuses header texts where it needs numbers, so this is a last resort.
class GeneralValue
{
public:
    enum class Kind { Empty, Number, Text };

    GeneralValue() = default;
    static GeneralValue number(double value);
    static GeneralValue text(const QString &value);

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isNumber() const { return m_kind == Kind::Number; }
    bool isText() const { return m_kind == Kind::Text; }
    const QString &textValue() const { return m_text; }

    // Numeric value: empty counts as 0.
    double toDouble() const;
    // Whole number for an index: rounded halves to even, clamped into the int range.
    int toIndex() const;
    float toFloat() const;

    // Caption text: a non-negative number gets one leading blank (7 -> " 7"), a negative one
    // its minus sign; fractions use a full stop. Empty reads " 0"; a text is itself.
    QString toCaption() const;

    void increment() { *this = number(toDouble() + 1.0); }
    void decrement() { *this = number(toDouble() - 1.0); }

    // Comparisons by numeric value; empty counts as 0.
    friend bool operator==(const GeneralValue &a, double b) { return a.toDouble() == b; }
    friend bool operator!=(const GeneralValue &a, double b) { return a.toDouble() != b; }
    friend bool operator<(const GeneralValue &a, double b) { return a.toDouble() < b; }
    friend bool operator>(const GeneralValue &a, double b) { return a.toDouble() > b; }
    friend bool operator<(const GeneralValue &a, const GeneralValue &b)
    {
        return a.toDouble() < b.toDouble();
    }
    friend bool operator>(const GeneralValue &a, const GeneralValue &b)
    {
        return a.toDouble() > b.toDouble();
    }
    friend bool operator==(const GeneralValue &a, const GeneralValue &b)
    {
        return a.toDouble() == b.toDouble();
    }
    friend bool operator!=(const GeneralValue &a, const GeneralValue &b) { return !(a == b); }

    // The numeric form of an unquoted field: optional sign, digits with an optional full stop
    // (at least one digit), optional exponent E/e with optional sign and digits.
    static bool parseNumber(QStringView field, double *value);

private:
    Kind m_kind = Kind::Empty;
    double m_number = 0.0;
    QString m_text;
};
