#pragma once

#include <QString>

// Whether a text can enter the catalogue: the list file holds it exactly only when every
// character has a byte in code page 1251 and none is a double quote (a quoted field ends at the
// first one). Anything else would be saved changed, and a changed path no longer names its file.
namespace ListText {

bool canStore(QStringView text);

// The characters of text the list file cannot hold, each once, in order, separated by blanks.
QString unstorable(QStringView text);

} // namespace ListText
