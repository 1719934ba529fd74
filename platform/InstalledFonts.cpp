#include "platform/InstalledFonts.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

// The output of a fontconfig tool, or an empty text when it cannot be run.
QString run(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return QString();
    QProcess process;
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

void FontconfigFonts::listOnce()
{
    if (m_listed)
        return;
    m_listed = true;
    // One line per font file; a family may have several names, separated by commas.
    const QString listing
        = run(QStringLiteral("fc-list"), { QStringLiteral(":"), QStringLiteral("family") });
    const QStringList lines = listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList names = line.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &name : names)
            m_families.insert(name.trimmed().remove(QLatin1Char('\\')).toLower());
    }
    m_known = !m_families.isEmpty();
}

bool FontconfigFonts::known()
{
    listOnce();
    return m_known;
}

bool FontconfigFonts::has(const QString &family)
{
    listOnce();
    return m_families.contains(family.toLower());
}

QString FontconfigFonts::fallbackFor(const QString &family)
{
    const QString match
        = run(QStringLiteral("fc-match"), { QStringLiteral("--format=%{family[0]}"), family });
    return match.trimmed();
}
