/*
 * Keeps one temporary folder per process and steers the program's home variables into it. The
 * accessors and the set-up share that folder, which is made by whichever of them is called first.
 */
#include "support/Scratch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace Scratch {

namespace {

QTemporaryDir &folder()
{
    // Made on first use, and removed with its contents at a normal exit.
    static QTemporaryDir scratch;
    return scratch;
}

} // namespace

const QTemporaryDir &dir()
{
    return folder();
}

void pointHomeAtScratch()
{
    if (!folder().isValid())
        qFatal("no scratch folder");
    const struct
    {
        const char *variable;
        const char *name;
    } homes[] = { { "XDG_DATA_HOME", "data" }, { "XDG_CONFIG_HOME", "config" },
        { "XDG_CONFIG_DIRS", "etc-xdg" }, { "XDG_RUNTIME_DIR", "runtime" } };
    for (const auto &home : homes) {
        const QString made = path(QString::fromLatin1(home.name));
        if (!QDir().mkpath(made))
            qFatal("cannot make %s", qPrintable(made));
        qputenv(home.variable, QFile::encodeName(made));
    }
    // The runtime folder is the user's own.
    QFile::setPermissions(
        path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void prepareBenchmark()
{
    // An empty variable counts as unset here, so it too becomes "offscreen".
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    pointHomeAtScratch();
}

QString path(const QString &name)
{
    // Only builds the name: nothing is created.
    return name.isEmpty() ? folder().path() : folder().filePath(name);
}

} // namespace Scratch
