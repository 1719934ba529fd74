#pragma once

#include <QList>
#include <QString>

// The families the program's windows ask for that a Linux desktop lacks, and the installed
// family that stands in for each (metric-compatible where one exists). The program registers
// them with Qt at start-up; the checker reports a family only when it and its stand-in are
// both missing.
namespace FontSubstitutes {

struct Substitute
{
    QString family;
    QString standIn;
};

const QList<Substitute> &table();

// The stand-in for family, or the empty text when it has none.
QString standInFor(const QString &family);

} // namespace FontSubstitutes
