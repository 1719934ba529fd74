#include "platform/FontSubstitutes.h"

namespace FontSubstitutes {

const QList<Substitute> &table()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QList<Substitute> substitutes {
        { QStringLiteral("Arial Cyr"), QStringLiteral("Liberation Sans") },
        { QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans") },
        { QStringLiteral("Arial"), QStringLiteral("Liberation Sans") },
        { QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif") },
    };
    return substitutes;
}

QString standInFor(const QString &family)
{
    for (const Substitute &s : table()) {
        // The whole name must match, in any case: "arial" finds "Arial" but not "Arial Cyr".
        if (s.family.compare(family, Qt::CaseInsensitive) == 0)
            return s.standIn;
    }
    return QString();
}

} // namespace FontSubstitutes
