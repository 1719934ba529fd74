#pragma once

#include <QByteArray>
#include <QStringList>

class InstalledFonts;

// The command line of erudan-check:
//   erudan-check [--json] [--catalogue [PATH]] [FILE.tst ...]
// Each FILE.tst is checked as a test file; --catalogue checks the list file (spisok.dat at
// PATH, in the folder PATH, or where the program opens it) and then every test file it names.
// The argument after --catalogue is its PATH unless it is an option or ends in ".tst";
// --catalogue=PATH always names one.
namespace Checker {

// Exit status of a command line the checker cannot follow.
constexpr int UsageError = 64;
// Exit status when the report could not be written (EX_IOERR).
constexpr int WriteError = 74; // ToolMain::WriteErrorStatus

struct Result
{
    QByteArray out; // UTF-8
    QByteArray err;
    int status = 0;
};

// arguments without the program's name; bytes, where given, the same arguments as the system
// passed them, so that a file whose name is no text in the system's encoding is found too.
Result run(
    const QStringList &arguments, InstalledFonts &fonts, const QList<QByteArray> &bytes = {});

} // namespace Checker
