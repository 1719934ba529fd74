#include "formats/LackingCharacters.h"

#include "core/Cp1251.h"
#include "formats/QuizTest.h"
#include "formats/Replacements.h"

#include <algorithm>

namespace LackingCharacters {

namespace {

// The characters of text the code page lacks, each once, into changes.
void collect(const QString &text, QList<Change> &changes)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"' || c == u'\r' || c == u'\n' || (!c.isSurrogate() && Cp1251::codeOf(c) >= 0))
            continue;
        Change change;
        change.character = c.isHighSurrogate() && i + 1 < text.size() ? text.mid(i, 2) : QString(c);
        if (c.isHighSurrogate())
            ++i;
        change.replaceable
            = change.character.size() == 1 && Replacements::forCharacter(c, &change.replacement);
        const bool seen = std::any_of(changes.cbegin(), changes.cend(),
            [&change](const Change &o) { return o.character == change.character; });
        if (!seen)
            changes.append(change);
    }
}

} // namespace

QList<Place> of(const Quiz &quiz, const QString &title)
{
    QList<Place> places;
    for (int i = 0; i < quiz.questions.size(); ++i) {
        const QuizQuestion &q = quiz.questions.at(i);
        Place place;
        place.question = i + 1;
        place.where = QStringLiteral("вопрос %1 («%2»)").arg(i + 1).arg(QuizTest::excerpt(q.text));
        collect(q.text, place.changes);
        for (const QuizAnswer &a : q.answers)
            collect(a.text, place.changes);
        if (!place.changes.isEmpty())
            places.append(place);
    }
    Place named;
    named.where = QStringLiteral("название теста");
    collect(title, named.changes);
    if (!named.changes.isEmpty())
        places.append(named);
    return places;
}

bool allReplaceable(const QList<Place> &places)
{
    for (const Place &p : places) {
        for (const Change &c : p.changes) {
            if (!c.replaceable)
                return false;
        }
    }
    return true;
}

} // namespace LackingCharacters
