#pragma once

#include <QByteArray>

#include <cstdio>

// What a command-line program of ours prints. Its text is UTF-8; a Windows console shows
// bytes in its own code page (866 on a Russian Windows), so there the text goes to the console
// as UTF-16 through WriteConsoleW. Through a pipe or into a file the bytes stay UTF-8, as on
// every other system.
namespace Platform {

// True when the stream is a Windows console (never elsewhere).
bool isConsole(std::FILE *stream);

// Writes UTF-8 text to stdout or stderr, converted for a Windows console when it is one.
// False when it could not be written whole.
bool writeText(std::FILE *stream, const QByteArray &utf8);

} // namespace Platform
