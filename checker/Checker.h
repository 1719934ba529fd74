#pragma once

#include "platform/ToolOptions.h"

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

constexpr int UsageError = ToolOptions::UsageError;
constexpr int WriteError = ToolOptions::WriteError; // the report could not be written

using Result = ToolOptions::Answer;

// arguments without the program's name; bytes, where given, the same arguments as the system
// passed them, so that a file whose name is no text in the system's encoding is found too.
Result run(
    const QStringList &arguments, InstalledFonts &fonts, const QList<QByteArray> &bytes = {});

} // namespace Checker
