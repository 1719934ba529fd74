#pragma once

#include <QByteArray>
#include <QString>

// Code page 1251 (Cyrillic) both ways, through the program's own table of its 256 bytes: the
// same on every system, with no converter to be missing.
// Both data files of the program are single-byte text in this code page.
namespace Cp1251 {

QString decode(QByteArrayView bytes);
// The same into room the caller has made: bytes.size() characters at out.
void decodeInto(QByteArrayView bytes, char16_t *out);

// Characters with no byte in the code page become '?'; *lossy tells whether that happened.
QByteArray encode(QStringView text, bool *lossy = nullptr);

// The code of one character in the code page, or -1 when it has none.
int codeOf(QChar c);

// True when every character of text has a byte in the code page, so that it is written and
// read back exactly.
inline bool canEncode(QStringView text)
{
    bool lossy = false;
    encode(text, &lossy);
    return !lossy;
}

} // namespace Cp1251
