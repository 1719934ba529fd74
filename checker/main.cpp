#include "checker/Checker.h"
#include "checker/InstalledFonts.h"

#include <QCoreApplication>

#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
#ifdef Q_OS_WIN
    // The report is UTF-8 text with the same bytes everywhere: no "\r" before each "\n".
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    FontconfigFonts fonts;
    const Checker::Result result = Checker::run(arguments, fonts);
    std::fwrite(result.out.constData(), 1, size_t(result.out.size()), stdout);
    std::fwrite(result.err.constData(), 1, size_t(result.err.size()), stderr);
    return result.status;
}
