#pragma once

#include <QByteArray>

// The version and the licence, as the command-line tools print them for --version.
namespace Version {

// The version number, such as "1.0.0".
QByteArray number();

// What "<program> --version" prints, in UTF-8: the program's name and version on the first
// line, then its copyright and its licence (GPL-3.0-or-later), each line ending with "\n".
QByteArray text(const char *program);

} // namespace Version
