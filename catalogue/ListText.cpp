/*
 * Tests a text against what the list file can hold, and finds each offending character with that
 * same test.
 */
#include "catalogue/ListText.h"

#include "core/Cp1251.h"

#include <QList>
#include <QStringList>

namespace ListText {

bool canStore(QStringView text)
{
    return !text.contains(QLatin1Char('"')) && Cp1251::canEncode(text);
}

QString unstorable(QStringView text)
{
    QStringList found;
    // Code points, so a surrogate pair counts as one.
    for (const uint code : text.toUcs4()) {
        const char32_t one = code;
        const QString c = QString::fromUcs4(&one, 1);
        if (!canStore(c) && !found.contains(c))
            found.append(c);
    }
    return found.join(QLatin1Char(' '));
}

} // namespace ListText
