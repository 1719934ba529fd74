/*
 * Turns each stored input file whose name fits the pattern into one test row, tagged with that
 * name.
 */
#include "support/HostileRows.h"

#include <QDir>
#include <QtTest>

namespace Fixtures {

bool addStoredHostileRows(const QString &pattern, const char *expectColumn)
{
    QTest::addColumn<QString>("path");
    // A pattern without matches still leaves both columns declared, just no rows.
    QTest::addColumn<bool>(expectColumn);
    const QDir dir(QStringLiteral(ERUDAN_SOURCE_DIR "/tests/data/hostile"));
    const QStringList names = dir.entryList({ pattern }, QDir::Files);
    for (const QString &name : names)
        QTest::newRow(qPrintable(name))
            << dir.filePath(name) << name.startsWith(QLatin1String("load-"));
    return !names.isEmpty();
}

} // namespace Fixtures
