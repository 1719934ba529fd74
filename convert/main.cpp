#include "convert/Converter.h"
#include "core/Cp1251.h"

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
    if (!Cp1251::isAvailable()) {
        std::fputs("erudan-convert: this Qt build cannot convert code page 1251\n", stderr);
        return 2;
    }
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const Converter::Result result = Converter::run(arguments);
    std::fwrite(result.out.constData(), 1, size_t(result.out.size()), stdout);
    std::fwrite(result.err.constData(), 1, size_t(result.err.size()), stderr);
    return result.status;
}
