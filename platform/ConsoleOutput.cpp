#include "platform/ConsoleOutput.h"

#include <QSet>
#include <QString>
#include <QStringEncoder>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

namespace Platform {

#ifdef Q_OS_WIN
namespace {

HANDLE handleOf(std::FILE *stream)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

HANDLE consoleOf(std::FILE *stream)
{
    const HANDLE handle = handleOf(stream);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return nullptr;
    return handle;
}

// Whether a report written now begins the output: a file still empty up to where it is
// written (not one appended to with ">>", nor stdout and stderr into one file after the
// report), a pipe this process has not written yet.
bool startsOutput(std::FILE *stream)
{
    static QSet<int> begun;
    const int fd = _fileno(stream);
    if (begun.contains(fd))
        return false;
    begun.insert(fd);
    const HANDLE handle = handleOf(stream);
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return true;
    LARGE_INTEGER position {};
    return SetFilePointerEx(handle, LARGE_INTEGER {}, &position, FILE_CURRENT)
        && position.QuadPart == 0;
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

QByteArray windowsText(const QByteArray &utf8, bool atStart)
{
    if (utf8.isEmpty())
        return {};
    QString text = QString::fromUtf8(utf8);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QStringEncoder toUtf16(QStringConverter::Utf16LE,
        atStart ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return toUtf16(text);
}

bool writeText(std::FILE *stream, const QByteArray &utf8, TextKind kind)
{
#ifdef Q_OS_WIN
    QByteArray bytes = utf8;
    if (const HANDLE console = consoleOf(stream)) {
        std::fflush(stream);
        const QString text = QString::fromUtf8(utf8);
        // WriteConsoleW takes a limited amount at once: pieces of 8 K characters.
        constexpr qsizetype Piece = 8192;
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
    if (kind == TextKind::Report && !utf8.isEmpty()) {
        std::fflush(stream);
        bytes = windowsText(utf8, startsOutput(stream));
    }
#else
    Q_UNUSED(kind);
    const QByteArray &bytes = utf8;
#endif
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size());
}

} // namespace Platform
