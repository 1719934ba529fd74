#pragma once

#include <QByteArray>
#include <QString>

// Code page 1251 (Cyrillic) both ways: through Qt's ICU-backed converter, and on Windows
// through the system's own conversion of that code page.
// Both data files of the program are single-byte text in this code page.
namespace Cp1251 {

// True when this Qt build can convert windows-1251; checked once at start-up.
bool isAvailable();

QString decode(QByteArrayView bytes);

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
