#include "platform/SecretInput.h"

#include <QByteArray>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace Platform {

namespace {

// The longest line taken: a password, not a file.
constexpr int MaxLine = 4096;

QString readBytesLine(bool *ok)
{
    QByteArray line;
    int c = 0;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n') {
        if (line.size() < MaxLine)
            line.append(char(c));
    }
    if (ok)
        *ok = c == '\n' || !line.isEmpty();
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

void tell(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

bool inputIsTerminal()
{
#ifdef Q_OS_WIN
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
#else
    return isatty(STDIN_FILENO) == 1;
#endif
}

QString readSecretLine(const QString &prompt, bool *ok)
{
    if (!inputIsTerminal())
        return readBytesLine(ok);
    tell(prompt);
#ifdef Q_OS_WIN
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    GetConsoleMode(input, &mode);
    SetConsoleMode(input, mode & ~DWORD(ENABLE_ECHO_INPUT));
    QString line;
    wchar_t c = 0;
    DWORD read = 0;
    bool ended = false;
    while (ReadConsoleW(input, &c, 1, &read, nullptr) && read == 1) {
        if (c == L'\n') {
            ended = true;
            break;
        }
        if (c != L'\r' && line.size() < MaxLine)
            line.append(QChar(c));
    }
    SetConsoleMode(input, mode);
    if (ok)
        *ok = ended || !line.isEmpty();
#else
    termios before {};
    const bool quiet = tcgetattr(STDIN_FILENO, &before) == 0;
    if (quiet) {
        termios silent = before;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    QString line = readBytesLine(ok);
    if (quiet)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
#endif
    tell(QStringLiteral("\n")); // the Enter typed was not shown either
    return line;
}

} // namespace Platform
