#include "core/Cp1251.h"

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <QStringDecoder>
#include <QStringEncoder>
#endif

namespace {

#ifdef Q_OS_WIN

// Windows converts the code page itself, whatever the system's own code page is: Qt for Windows
// has no ICU, and so no windows-1251 converter of its own.
constexpr UINT CodePage = 1251;

// The system calls count in int; pieces of this many units keep any text within that.
constexpr qsizetype PieceSize = 1 << 20;

bool converterAvailable()
{
    return IsValidCodePage(CodePage);
}

QString decodeText(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    // One byte is one character in this code page, so pieces convert independently.
    for (qsizetype at = 0; at < bytes.size(); at += PieceSize) {
        const int n = int(qMin(PieceSize, bytes.size() - at));
        const int units = MultiByteToWideChar(CodePage, 0, bytes.data() + at, n, nullptr, 0);
        const qsizetype old = out.size();
        out.resize(old + units);
        MultiByteToWideChar(CodePage, 0, bytes.data() + at, n,
            reinterpret_cast<wchar_t *>(out.data() + old), units);
    }
    return out;
}

// The whole text in one go; *failed tells whether some character has no byte. Without
// WC_NO_BEST_FIT_CHARS Windows would quietly write a look-alike ('e' for 'é').
QByteArray encodeText(QStringView text, bool *failed)
{
    QByteArray out;
    out.reserve(text.size());
    *failed = false;
    qsizetype at = 0;
    while (at < text.size()) {
        // A surrogate pair cut in two fails like the whole pair would, so the cut is harmless.
        const qsizetype n = qMin(PieceSize, text.size() - at);
        const auto *units = reinterpret_cast<const wchar_t *>(text.utf16() + at);
        BOOL usedDefault = FALSE;
        const int bytes = WideCharToMultiByte(
            CodePage, WC_NO_BEST_FIT_CHARS, units, int(n), nullptr, 0, "?", &usedDefault);
        const qsizetype old = out.size();
        out.resize(old + bytes);
        WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, units, int(n), out.data() + old, bytes,
            "?", &usedDefault);
        *failed = *failed || usedDefault;
        at += n;
    }
    return out;
}

#else

constexpr const char *CodePageName = "windows-1251";

QStringDecoder &decoder()
{
    static QStringDecoder d(CodePageName);
    return d;
}

// A fresh converter for every text: Qt 6.4's resetState() keeps the error flag of an ICU
// converter, and a move-assigned one no longer reports errors at all. Encoding is rare (saving
// the catalogue, checking a password), so the cost does not matter. Stateless, because a
// stateful one keeps a lone surrogate at the end back for a next call: written nowhere, reported
// never.
QStringEncoder encoder()
{
    return QStringEncoder(CodePageName, QStringConverter::Flag::Stateless);
}

bool converterAvailable()
{
    return decoder().isValid() && encoder().isValid();
}

QString decodeText(QByteArrayView bytes)
{
    QStringDecoder &d = decoder();
    d.resetState();
    return d.decode(bytes);
}

QByteArray encodeText(QStringView text, bool *failed)
{
    QStringEncoder e = encoder();
    QByteArray out = e.encode(text);
    *failed = e.hasError();
    return out;
}

#endif

} // namespace

namespace Cp1251 {

bool isAvailable()
{
    return converterAvailable();
}

QString decode(QByteArrayView bytes)
{
    return decodeText(bytes);
}

QByteArray encode(QStringView text, bool *lossy)
{
    bool failed = false;
    QByteArray out = encodeText(text, &failed);
    if (failed) {
        // Redo character by character so that exactly the unrepresentable ones become '?'.
        out.clear();
        out.reserve(text.size());
        for (QChar c : text) {
            const int code = codeOf(c);
            out.append(code < 0 ? '?' : char(code));
        }
    }
    if (lossy)
        *lossy = failed;
    return out;
}

int codeOf(QChar c)
{
    if (c.unicode() < 0x80)
        return c.unicode();
    bool failed = false;
    const QByteArray b = encodeText(QStringView(&c, 1), &failed);
    if (failed || b.size() != 1)
        return -1;
    return static_cast<unsigned char>(b.at(0));
}

} // namespace Cp1251
