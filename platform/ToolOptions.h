#pragma once

#include <QByteArray>
#include <QString>

// What the command-line tools (erudan-check, erudan-convert) have in common: the options every
// one of them takes (--help, --version, --json), the answer to a command line a tool cannot
// follow (the version they print is Version::text), and the exit statuses beyond a report's own (0
// only notes, 1 warnings, 2 errors).
namespace ToolOptions {

constexpr int UsageError = 64; // EX_USAGE: a command line the tool cannot follow
constexpr int WriteError = 74; // EX_IOERR: the report could not be written

// What a tool answers: its standard output and standard error (UTF-8), and its exit status.
struct Answer
{
    QByteArray out;
    QByteArray err;
    int status = 0;
};

enum class Common { None, Help, Version, Json };

// Which common option argument is, written as a whole ("--json", not "--json=1").
Common common(const QString &argument);

// The answer to --help or --version (help is the tool's own text, the version Version::text);
// to anything else, nothing.
Answer answer(Common option, const char *program, const char *help);

// A command line the tool cannot follow: why, and where help is, with status UsageError.
Answer usage(const char *program, const QString &why);

} // namespace ToolOptions
