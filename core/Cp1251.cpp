#include "core/Cp1251.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr const char *CodePageName = "windows-1251";

QStringDecoder &decoder()
{
    static QStringDecoder d(CodePageName);
    return d;
}

// Ready for a new text. Qt 6.4's resetState() keeps the error flag of an ICU converter, so after
// an unwritable character every later call would fail too; a fresh converter clears it.
QStringEncoder &encoder()
{
    static QStringEncoder e(CodePageName);
    if (e.hasError())
        e = QStringEncoder(CodePageName);
    e.resetState();
    return e;
}

} // namespace

namespace Cp1251 {

bool isAvailable()
{
    return decoder().isValid() && encoder().isValid();
}

QString decode(QByteArrayView bytes)
{
    QStringDecoder &d = decoder();
    d.resetState();
    return d.decode(bytes);
}

QByteArray encode(QStringView text, bool *lossy)
{
    QStringEncoder &e = encoder();
    e.resetState();
    QByteArray out = e.encode(text);
    const bool failed = e.hasError();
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
    QStringEncoder &e = encoder();
    e.resetState();
    const QByteArray b = e.encode(QStringView(&c, 1));
    if (e.hasError() || b.size() != 1)
        return -1;
    return static_cast<unsigned char>(b.at(0));
}

} // namespace Cp1251
