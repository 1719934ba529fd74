#include "checker/Checker.h"
#include "checker/InstalledFonts.h"
#include "core/Cp1251.h"
#include "platform/Platform.h"
#include "platform/ConsoleOutput.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char *argv[])
{
    // The catalogue is looked for where the program looks for it.
    Platform::dropRelativeXdgPaths();
    // The names as the system gave them: a file name need not be text in its encoding. Windows
    // gives the arguments as text.
    QList<QByteArray> bytes;
#ifndef Q_OS_WIN
    for (int i = 1; i < argc; ++i)
        bytes.append(QByteArray(argv[i]));
#endif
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
    const Checker::Result result = Checker::run(arguments, fonts, bytes);
    // A report that did not reach its reader must not pass for one that did: a full disk, or a
    // standard output closed, is an error of its own.
    errno = 0;
    const bool written
        = Platform::writeText(stdout, result.out) && std::fflush(stdout) == 0 && !std::ferror(stdout);
    const int writeError = errno;
    Platform::writeText(stderr, result.err);
    if (!written) {
        const QByteArray reason = writeError != 0 ? QByteArray(std::strerror(writeError))
                                                  : QByteArrayLiteral("ошибка записи");
        Platform::writeText(stderr, "erudan-check: отчёт не записан: " + reason + '\n');
        return Checker::WriteError;
    }
    return result.status;
}
