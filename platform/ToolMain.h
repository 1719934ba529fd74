#pragma once

#include "platform/ConsoleOutput.h"
#include "platform/Platform.h"
#include "platform/ToolOptions.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

// The main() of a command-line tool of ours (erudan-check, erudan-convert). run gets the
// arguments without the program's name, as text and as the bytes the system passed (a file name
// need not be text in the system's encoding; Windows passes text only, and the bytes are empty
// there), and returns out, err and status. A report that did not reach its reader must not pass
// for one that did: when standard output cannot be written whole (a full disk, a closed output)
// the status is WriteErrorStatus, with one line on standard error.
namespace ToolMain {

constexpr int WriteErrorStatus = ToolOptions::WriteError;

// App is the application object the tool needs: QCoreApplication unless it draws (a PDF).
template<class App = QCoreApplication, class Run>
int run(int argc, char *argv[], const char *name, Run run)
{
    // Files are looked for where the program looks for them.
    Platform::dropRelativeXdgPaths();
    QList<QByteArray> bytes;
#ifndef Q_OS_WIN
    for (int i = 1; i < argc; ++i)
        bytes.append(QByteArray(argv[i]));
#endif
    App app(argc, argv);
#ifdef Q_OS_WIN
    // The text is written as bytes of our own choosing (Platform::writeText): no "\r" put in
    // by the C library.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    // --json asks for a document for programs (before "--", after which come file names).
    const qsizetype end = arguments.indexOf(QStringLiteral("--"));
    const bool json = arguments.mid(0, end).contains(QStringLiteral("--json"));
    const auto result = run(arguments, bytes);
    errno = 0;
    const bool written = Platform::writeText(stdout, result.out,
                             json ? Platform::TextKind::Document : Platform::TextKind::Report)
        && std::fflush(stdout) == 0 && !std::ferror(stdout);
    const int writeError = errno;
    Platform::writeText(stderr, result.err);
    if (!written) {
        const QByteArray reason = writeError != 0 ? QByteArray(std::strerror(writeError))
                                                  : QByteArrayLiteral("ошибка записи");
        Platform::writeText(
            stderr, name + QByteArrayLiteral(": отчёт не записан: ") + reason + '\n');
        return WriteErrorStatus;
    }
    return result.status;
}

} // namespace ToolMain
