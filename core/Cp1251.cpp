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

// A fresh converter for every text: Qt 6.4's resetState() keeps the error flag of an ICU
// converter, and a move-assigned one no longer reports errors at all. Encoding is rare (saving
// the catalogue, checking a password), so the cost does not matter.
QStringEncoder encoder()
{
    return QStringEncoder(CodePageName);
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
    QStringEncoder e = encoder();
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
    QStringEncoder e = encoder();
    const QByteArray b = e.encode(QStringView(&c, 1));
    if (e.hasError() || b.size() != 1)
        return -1;
    return static_cast<unsigned char>(b.at(0));
}

} // namespace Cp1251
