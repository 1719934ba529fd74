#include "checker/Checker.h"
#include "checker/InstalledFonts.h"
#include "core/Cp1251.h"
#include "platform/ConsoleOutput.h"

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
    // The report is UTF-8 text with the same bytes in every pipe and file: no "\r" before each
    // "\n". A console gets it as UTF-16 (Platform::writeText).
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    if (!Cp1251::isAvailable()) {
        std::fputs("erudan-check: this Qt build cannot convert code page 1251\n", stderr);
        return 2;
    }
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    FontconfigFonts fonts;
    const Checker::Result result = Checker::run(arguments, fonts);
    Platform::writeText(stdout, result.out);
    Platform::writeText(stderr, result.err);
    return result.status;
}
