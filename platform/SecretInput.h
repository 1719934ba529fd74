#pragma once

#include <QString>

#include <cstdio>

namespace Platform {

// One line read from standard input without its line end, not shown as it is typed when the
// input is a terminal (a console on Windows); prompt goes to standard error first, then, only
// for a terminal. Bytes that are not a terminal's are read as UTF-8. ok says whether a line
// (possibly empty) came before the input ended.
QString readSecretLine(const QString &prompt, bool *ok = nullptr);

// Whether standard input is a terminal (a console on Windows).
bool inputIsTerminal();

} // namespace Platform
