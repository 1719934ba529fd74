// Writes the sample tests and their pictures into the examples folder of the sources
// (or into the folder given as the first argument).
#include "examples/ExampleTests.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QDir target(args.size() > 1 ? args.at(1) : QStringLiteral(ERUDAN_EXAMPLES_DIR));
    if (!target.exists() && !QDir().mkpath(target.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(target.path()));
        return 1;
    }
    for (const ExampleTests::File &file : ExampleTests::files()) {
        QSaveFile out(target.filePath(file.name));
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size()
            || !out.commit()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
        std::printf("%s\n", qPrintable(QDir::toNativeSeparators(out.fileName())));
    }
    return 0;
}
