#include "platform/ToolOptions.h"

#include "core/Version.h"

namespace ToolOptions {

Common common(const QString &argument)
{
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
        return Common::Help;
    if (argument == QLatin1String("--version"))
        return Common::Version;
    if (argument == QLatin1String("--json"))
        return Common::Json;
    return Common::None;
}

Answer answer(Common option, const char *program, const char *help)
{
    Answer a;
    if (option == Common::Help)
        a.out = QByteArray(help);
    else if (option == Common::Version)
        a.out = Version::text(program);
    return a;
}

Answer usage(const char *program, const QString &why)
{
    Answer a;
    a.err = (QString::fromUtf8(program) + QStringLiteral(": ") + why + QStringLiteral("; справка: ")
        + QString::fromUtf8(program) + QStringLiteral(" --help\n"))
                .toUtf8();
    a.status = UsageError;
    return a;
}

} // namespace ToolOptions
