#pragma once

#include <QString>

// Characters that code page 1251 lacks, and what a test holds in their place when the teacher
// asks for replacements (erudan-convert --replace). The table, also in the teacher guide:
//   ≤ <=   ≥ >=   ≠ <>   ≈ ~   × x   ÷ :   − -   √ sqrt   ∞ бесконечность   π пи
//   ² ^2   ³ ^3   ¹ ^1   ⁰ ⁴ … ⁹ ^0 ^4 … ^9   ₀ … ₉ 0 … 9 (H₂O → H2O)
//   ½ 1/2   ¼ 1/4   ¾ 3/4   ⅓ 1/3   ⅔ 2/3   → ->   ← <-   ↔ <->   ⇒ =>   ⋅ ·   ‐ ‑ ‒ -
//   α альфа   β бета   γ гамма   δ дельта   Δ Дельта   λ лямбда   μ мю   ρ ро   σ сигма
//   φ фи   ω омега   Ω Ом   the thin and narrow spaces a blank; the zero-width space nothing.
// The double quote is not lacking but a test file cannot hold it inside a text; it always
// becomes « at the start of a word and » elsewhere.
namespace Replacements {

// The replacement for c in *out; false when the table has none.
bool forCharacter(QChar c, QString *out);

// The text with every double quote turned into « or ».
QString guillemets(const QString &text);

} // namespace Replacements
