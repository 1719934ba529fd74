#pragma once

#include "core/Cp1251.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

// The main() of a command-line tool of ours (erudan-check, erudan-convert): the arguments
// without the program's name go to run, which returns a result with out, err and status; its
// output is written as it is and its status is the exit status.
template<class Run> int toolMain(int argc, char *argv[], const char *name, Run run)
{
    QCoreApplication app(argc, argv);
#ifdef Q_OS_WIN
    // The report is UTF-8 text with the same bytes everywhere: no "\r" before each "\n".
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    if (!Cp1251::isAvailable()) {
        std::fprintf(stderr, "%s: this Qt build cannot convert code page 1251\n", name);
        return 2;
    }
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const auto result = run(arguments);
    std::fwrite(result.out.constData(), 1, size_t(result.out.size()), stdout);
    std::fwrite(result.err.constData(), 1, size_t(result.err.size()), stderr);
    return result.status;
}
