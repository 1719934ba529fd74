#pragma once

#include <QByteArray>

#include <cstdio>

// What a command-line program of ours prints. Its text is UTF-8; a Windows console shows
// bytes in its own code page (866 on a Russian Windows), so there the text goes to the console
// as UTF-16 through WriteConsoleW. Through a pipe or into a file a report goes on Windows as
// UTF-16 with its byte order mark and CR LF (windowsText): the one form that cmd's "type" and
// "more" and Notepad all read right, whatever the code page. A document for programs (--json)
// stays UTF-8, and every other system gets UTF-8 throughout.
namespace Platform {

// What is written: a report for people, or a document for programs, which is UTF-8 everywhere.
enum class TextKind { Report, Document };

// True when the stream is a Windows console (never elsewhere).
bool isConsole(std::FILE *stream);

// The UTF-8 text as a Windows pipe or file carries a report: UTF-16LE with CR LF line ends,
// begun by the byte order mark when it starts the output (atStart). Empty text stays empty.
QByteArray windowsText(const QByteArray &utf8, bool atStart);

// Writes UTF-8 text to stdout or stderr: converted for a Windows console when it is one, and
// a report to a Windows pipe or file as windowsText. False when it could not be written whole.
bool writeText(std::FILE *stream, const QByteArray &utf8, TextKind kind = TextKind::Report);

} // namespace Platform
