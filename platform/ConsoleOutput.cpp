/*
 * Writes UTF-8 bytes to a stream, turning them into UTF-16 when the stream is a Windows console.
 * consoleOf makes that distinction for both isConsole and writeText.
 */
#include "platform/ConsoleOutput.h"

#include <QString>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

namespace Platform {

#ifdef Q_OS_WIN
namespace {

HANDLE consoleOf(std::FILE *stream)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    // GetConsoleMode fails for a pipe or a file, which is how those are told from a console.
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return nullptr;
    return handle;
}

} // namespace
#endif

bool isConsole(std::FILE *stream)
{
#ifdef Q_OS_WIN
    return consoleOf(stream) != nullptr;
#else
    Q_UNUSED(stream);
    return false;
#endif
}

bool writeText(std::FILE *stream, const QByteArray &utf8)
{
#ifdef Q_OS_WIN
    if (const HANDLE console = consoleOf(stream)) {
        // WriteConsoleW bypasses the stream's buffer, so text already waiting there must go out
        // first to keep its place.
        std::fflush(stream);
        const QString text = QString::fromUtf8(utf8);
        // WriteConsoleW takes a limited amount at once: pieces of 8 K characters.
        constexpr qsizetype Piece = 8192;
        // A text of 20,000 units goes out as 8192, 8192 and 3616.
        for (qsizetype at = 0; at < text.size(); at += Piece) {
            const qsizetype length = qMin(Piece, text.size() - at);
            DWORD written = 0;
            if (!WriteConsoleW(console, reinterpret_cast<const wchar_t *>(text.utf16() + at),
                    DWORD(length), &written, nullptr)
                || qsizetype(written) != length)
                return false;
        }
        return true;
    }
#endif
    return std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stream) == size_t(utf8.size());
}

} // namespace Platform
