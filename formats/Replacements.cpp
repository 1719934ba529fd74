/*
 * Supplies the two substitutions that fitText in QuizTest.cpp makes. guillemets runs first over
 * the whole text, whatever the options; forCharacter is then asked, one UTF-16 unit at a time,
 * about what code page 1251 lacks. Neither reports anything: the caller compares or collects the
 * results and writes the notes.
 */
#include "formats/Replacements.h"

#include <QHash>

namespace Replacements {

bool forCharacter(QChar c, QString *out)
{
    // Built once, on the first call. The key is a single UTF-16 unit, so a character that needs a
    // surrogate pair cannot be listed. The values go into the test unchecked and have to be
    // characters of code page 1251 themselves.
    static const QHash<char16_t, QString> table {
        { u'≤', QStringLiteral("<=") },
        { u'≥', QStringLiteral(">=") },
        { u'≠', QStringLiteral("<>") },
        { u'≈', QStringLiteral("~") },
        { u'×', QStringLiteral("x") },
        { u'÷', QStringLiteral(":") },
        { u'−', QStringLiteral("-") },
        { u'√', QStringLiteral("sqrt") },
        { u'∞', QStringLiteral("бесконечность") },
        { u'π', QStringLiteral("пи") },
        { u'²', QStringLiteral("^2") },
        { u'³', QStringLiteral("^3") },
        { u'¹', QStringLiteral("^1") },
        { u'⁰', QStringLiteral("^0") },
        { u'⁴', QStringLiteral("^4") },
        { u'⁵', QStringLiteral("^5") },
        { u'⁶', QStringLiteral("^6") },
        { u'⁷', QStringLiteral("^7") },
        { u'⁸', QStringLiteral("^8") },
        { u'⁹', QStringLiteral("^9") },
        { u'₀', QStringLiteral("0") },
        { u'₁', QStringLiteral("1") },
        { u'₂', QStringLiteral("2") },
        { u'₃', QStringLiteral("3") },
        { u'₄', QStringLiteral("4") },
        { u'₅', QStringLiteral("5") },
        { u'₆', QStringLiteral("6") },
        { u'₇', QStringLiteral("7") },
        { u'₈', QStringLiteral("8") },
        { u'₉', QStringLiteral("9") },
        { u'½', QStringLiteral("1/2") },
        { u'¼', QStringLiteral("1/4") },
        { u'¾', QStringLiteral("3/4") },
        { u'⅓', QStringLiteral("1/3") },
        { u'⅔', QStringLiteral("2/3") },
        { u'→', QStringLiteral("->") },
        { u'←', QStringLiteral("<-") },
        { u'↔', QStringLiteral("<->") },
        { u'⇒', QStringLiteral("=>") },
        { u'⋅', QStringLiteral("·") },
        { u'‐', QStringLiteral("-") },
        { u'‑', QStringLiteral("-") },
        { u'‒', QStringLiteral("-") },
        { u'α', QStringLiteral("альфа") },
        { u'β', QStringLiteral("бета") },
        { u'γ', QStringLiteral("гамма") },
        { u'δ', QStringLiteral("дельта") },
        { u'Δ', QStringLiteral("Дельта") },
        { u'λ', QStringLiteral("лямбда") },
        { u'μ', QStringLiteral("мю") },
        { u'ρ', QStringLiteral("ро") },
        { u'σ', QStringLiteral("сигма") },
        { u'φ', QStringLiteral("фи") },
        { u'ω', QStringLiteral("омега") },
        { u'Ω', QStringLiteral("Ом") },
        { u'\u2009', QStringLiteral(" ") },
        { u'\u202F', QStringLiteral(" ") },
        { u'\u200A', QStringLiteral(" ") },
        { u'\u200B', QString() },
    };
    // Success is told by the iterator, not by the string: the zero-width space is found with an
    // empty replacement, returns true and so vanishes from the text. When nothing is found, *out
    // is left untouched.
    const auto found = table.constFind(c.unicode());
    if (found == table.constEnd())
        return false;
    *out = *found;
    return true;
}

QString guillemets(const QString &text)
{
    QString out = text;
    // Each quote is exchanged for one character, so the length and the index stay valid while out
    // is changed in place.
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out.at(i) != u'"')
            continue;
        // A quote opens at the start of the text or after white space, ( or [, and closes anywhere
        // else: ("да") becomes («да»). The character before is read from out, where earlier quotes
        // are already turned, so a text of two quotes alone becomes «».
        const bool opens
            = i == 0 || out.at(i - 1).isSpace() || out.at(i - 1) == u'(' || out.at(i - 1) == u'[';
        out[i] = opens ? u'«' : u'»';
    }
    return out;
}

} // namespace Replacements
