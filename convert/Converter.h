#pragma once

#include "core/Finding.h"
#include "platform/ToolOptions.h"

#include <QByteArray>
#include <QStringList>

// The command line of erudan-convert:
//   erudan-convert [--from FMT] [--to FMT] [OPTIONS] INPUT OUTPUT
// FMT is tst, aiken, gift or moodle-xml, guessed from the file name when not given (.tst, .gift,
// .xml; an input .txt is GIFT when it holds a "{", else Aiken). One side is always a test.
// The report is erudan-check's: one line per finding, a summary line per file, or --json.
namespace Converter {

constexpr int UsageError = ToolOptions::UsageError;

// status: 0 only notes, 1 warnings, 2 errors (nothing written), 64 usage.
struct Result : ToolOptions::Answer
{
    QStringList written; // every file written, the output last
    QList<FileReport> reports; // what was printed
};

// arguments without the program's name.
Result run(const QStringList &arguments);

} // namespace Converter
